// SPDX-License-Identifier: GPL-3.0-or-later
// What a search's progress costs the window's thread: a status every 100 tags, here 10,000 of
// them, as a search of 1,000,000 tags reports them, on each tab, with the list holding a previous
// search's rows. The search scores on the window's worker and its statuses come back as queued
// calls, a status still waiting replaced by the newer one, so the window shows at most this many;
// with the events handled after each, for comparison, as a status shown at every turn of the
// event loop costs.

#include <chrono>
#include <cstddef>
#include <string>

#include <QApplication>
#include <QTabWidget>
#include <benchmark/benchmark.h>

#include "../tagcloud/BenchSupport.h"
#include "common/gui/MessageBox.h"
#include "help/HelpCode.h"
#include "searchrun/SearchScoring.h"
#include "window/mainSorrel.h"

namespace brindle {
namespace {

constexpr std::size_t kTags = 1'000'000;
constexpr std::size_t kStatusInterval = 100;

template <class TPump>
void runProgress(benchmark::State& state, TPump pump)
{
    ensureBenchApplication<QApplication>();
    const THelpCodeScope helpCode;
    // The window's start-up finds no notes client here; its box is answered at once.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    TfrmMainSorrel window;
    window.findChild<QTabWidget*>(QStringLiteral("pagViews"))->setCurrentIndex(static_cast<int>(state.range(0)));
    window.show();
    const std::vector<std::string> tags = benchTagNames(54'000);
    TDynamicScoreRecArray scores;
    for (const std::string& tag : tags)
        scores.push_back({45, 45, tag});
    window.showRankedList(scores);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        for (std::size_t i = 0; i < kTags; i += kStatusInterval) {
            window.displayProgress(i, kTags);
            pump(window);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kTags / kStatusInterval));
}

void BM_SearchProgress(benchmark::State& state)
{
    runProgress(state, [](TfrmMainSorrel&) { });
}
BENCHMARK(BM_SearchProgress)->ArgName("tab")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SearchProgressPumpingAtEveryStatus(benchmark::State& state)
{
    runProgress(state, [](TfrmMainSorrel&) { QCoreApplication::processEvents(); });
}
BENCHMARK(BM_SearchProgressPumpingAtEveryStatus)
    ->ArgName("tab")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
} // namespace brindle
