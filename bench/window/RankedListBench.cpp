// SPDX-License-Identifier: GPL-3.0-or-later
// Filling the window's ranked list with a whole search's rows: the model takes the rows in one
// batch, and the view, shown on the offscreen platform, takes them as one reset, selects the
// first row and paints.

#include <string>
#include <vector>

#include <QApplication>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include "../tagcloud/BenchSupport.h"
#include "window/RankedListModel.h"

namespace brindle {
namespace {

void BM_FillRankedList(benchmark::State& state)
{
    ensureBenchApplication<QApplication>();
    const std::vector<std::string> tags = benchTagNames(static_cast<int>(state.range(0)));
    TRankedListModel model;
    QTreeView view;
    view.setModel(&model);
    view.setUniformRowHeights(true);
    view.resize(965, 400);
    view.show();
    for (auto _ : state) {
        model.beginUpdate();
        model.clear();
        for (std::size_t k = 0; k < tags.size(); ++k)
            model.addRow(std::to_string(100 - k * 70 / tags.size()), tags[k]);
        model.endUpdate();
        view.selectionModel()->setCurrentIndex(model.index(0, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view.repaint();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FillRankedList)->Arg(2000)->Arg(54000)->Unit(benchmark::kMillisecond);

// The same rows as items of a QTreeWidget, the list a report-style list view maps to most
// directly, for comparison.
void BM_FillTreeWidget(benchmark::State& state)
{
    ensureBenchApplication<QApplication>();
    const std::vector<std::string> tags = benchTagNames(static_cast<int>(state.range(0)));
    QTreeWidget view;
    view.setColumnCount(2);
    view.setUniformRowHeights(true);
    view.resize(965, 400);
    view.show();
    for (auto _ : state) {
        view.setUpdatesEnabled(false);
        view.clear();
        QList<QTreeWidgetItem*> items;
        items.reserve(static_cast<qsizetype>(tags.size()));
        for (std::size_t k = 0; k < tags.size(); ++k)
            items.append(
                new QTreeWidgetItem({QString::number(100 - k * 70 / tags.size()), QString::fromStdString(tags[k])}));
        view.addTopLevelItems(items);
        view.setUpdatesEnabled(true);
        view.setCurrentItem(view.topLevelItem(0));
        view.repaint();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FillTreeWidget)->Arg(2000)->Arg(54000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace brindle
