// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QCoreApplication>

#include "BenchSupport.h"
#include "tagcloud/gui/ImageDisplay.h"
#include "tagcloud/gui/frameTagCloudViewer_unit.h"

namespace brindle {
namespace {

constexpr int kDisplayWidth = 939;
constexpr int kDisplayHeight = 393;
constexpr int kTagCount = 50;
constexpr double kMillisecondsPerDay = 86'400'000.0;

// The bench's tag names, the first ten in blue Verdana, the rest in black Arial.
TDynamicTagViewArray tagViews()
{
    const std::vector<std::string> names = benchTagNames(kTagCount);
    TDynamicTagViewArray views;
    for (std::size_t i = 0; i < names.size(); ++i)
        views.push_back({names[i], i < 10 ? "Verdana" : "Arial", i < 10 ? clBlue : clBlack});
    return views;
}

// The viewer as the main window shows it, loaded with 50 tags and turning at 10 and 7
// revolutions per minute (steered by the keys, so the pointer's place does not matter), on a
// clock that moves 50 ms a tick.
class TViewerRig
{
public:
    explicit TViewerRig(bool fullRedraw)
    {
        ensureBenchApplication<QApplication>();
        m_viewer = std::make_unique<TframeTagCloudViewer>();
        m_viewer->setClock([this] { return m_now; });
        m_viewer->setPointSeed(12345);
        m_viewer->setFullRedraw(fullRedraw);
        m_viewer->setIsFakeCursorShowing(false);
        m_viewer->resize(1000, 500);
        m_viewer->show();
        QCoreApplication::processEvents();
        TImageDisplay* display = m_viewer->imgDisplay;
        m_viewer->resize(m_viewer->width() + kDisplayWidth - display->width(),
                         m_viewer->height() + kDisplayHeight - display->height());
        QCoreApplication::processEvents();
        m_viewer->loadTagCloudViewer(tagViews(), m_viewer->width(), m_viewer->height());
        m_viewer->setIsTagCloudLoaded(true);
        for (int i = 0; i < 5; ++i)
            m_viewer->imgDisplayKeyDown(Qt::Key_Left, Qt::NoModifier);
        for (int i = 0; i < 2; ++i)
            m_viewer->imgDisplayKeyDown(Qt::Key_Up, Qt::NoModifier);
        // The first frame only records the time.
        tick();
    }

    // One timer tick through to the refresh message's handler.
    void tick()
    {
        m_now += 50.0 / kMillisecondsPerDay;
        m_viewer->timUpdateTagCloudViewerTimer();
        QCoreApplication::sendPostedEvents(m_viewer.get());
    }

    TframeTagCloudViewer& viewer() { return *m_viewer; }

private:
    std::unique_ptr<TframeTagCloudViewer> m_viewer;
    TDateTime m_now = 46'000.5;
};

void BM_ViewerFrame(benchmark::State& state)
{
    TViewerRig rig(false);
    for (auto _ : state)
        rig.tick();
}
BENCHMARK(BM_ViewerFrame)->Unit(benchmark::kMillisecond);

// Every frame clears the whole workspace and every element renders its whole bitmap.
void BM_ViewerFrame_FullSteps(benchmark::State& state)
{
    TViewerRig rig(true);
    for (auto _ : state)
        rig.tick();
}
BENCHMARK(BM_ViewerFrame_FullSteps)->Unit(benchmark::kMillisecond);

void BM_ViewerFrame_Frozen(benchmark::State& state)
{
    TViewerRig rig(false);
    rig.viewer().imgDisplayKeyDown(Qt::Key_Space, Qt::NoModifier);
    for (auto _ : state)
        rig.tick();
}
BENCHMARK(BM_ViewerFrame_Frozen)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace brindle
