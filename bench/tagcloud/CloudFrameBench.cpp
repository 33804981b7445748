// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QImage>

#include "BenchSupport.h"
#include "tagcloud/gui/CloudCompositor.h"
#include "tagcloud/gui/TagCloud.h"

namespace brindle {
namespace {

constexpr int kDisplayWidth = 939;
constexpr int kDisplayHeight = 393;
constexpr int kTagCount = 50;
// 10 revolutions per minute over a 50 ms tick.
constexpr long double kDegreesPerTurn = 3.0L;
constexpr long double kHighlightMaxAngle = 45.0L;

// One animation frame of the cloud, composed at the main window's display size by the viewer's
// own compositor from the elements a load makes, taken apart so that each stage can be timed
// alone.
class TCloudFrame
{
public:
    TCloudFrame()
    {
        ensureBenchApplication<QGuiApplication>();
        TDynamicCVXVec3DRealArray points;
        std::mt19937 generator(12345);
        TCalcEntropicSphere3DPoints(kTagCount).getAryPoints3D_Raw(points, generator);
        TDynamicTagViewArray views;
        for (const std::string& name : benchTagNames(kTagCount))
            views.push_back({name, "Arial", clBlue});
        m_elements = makeCloudElements(views, kDisplayWidth, points, false);
        std::int32_t widest = 0;
        for (const auto& element : m_elements) {
            m_sortList.push_back(element.get());
            widest = std::max(widest, static_cast<TTagCloudElement_text&>(*element).getTextOutWidthAtZ(0.0L));
        }
        m_area = m_compositor.projectionArea(TCloudCompositor::kWorkspaceSize - widest);
    }

    void clearPicture() { m_compositor.beginFrame({kDisplayWidth, kDisplayHeight}); }

    void rotateAndSort()
    {
        for (auto* element : m_sortList)
            element->updateVectorPosition(kDegreesPerTurn, 0.0L);
        std::sort(m_sortList.begin(), m_sortList.end(),
                  [](const auto* a, const auto* b) { return a->getCurrentLoc3D().Z > b->getCurrentLoc3D().Z; });
    }

    // Back to front, the front one in red; the box goes around the one facing the viewer.
    void drawElements()
    {
        m_compositor.drawElements(m_area, m_sortList, kDegreesPerTurn, 0.0L);
        const auto nearest = std::min_element(m_sortList.begin(), m_sortList.end(), [](const auto* a, const auto* b) {
            return std::fabs(a->getAngleAwayFromUser()) < std::fabs(b->getAngleAwayFromUser());
        });
        auto& front = static_cast<TTagCloudElement_text&>(**nearest);
        m_compositor.endFrame(std::fabs(front.getAngleAwayFromUser()) <= kHighlightMaxAngle
                                  ? front.getHighlightBox(TCloudCompositor::workspaceSize(), m_area)
                                  : QRect());
    }

    const QImage& compose()
    {
        clearPicture();
        rotateAndSort();
        drawElements();
        return m_compositor.picture();
    }

private:
    TCloudCompositor m_compositor;
    TDynamicTagCloudElementArray m_elements;
    std::vector<TTagCloudElement*> m_sortList;
    TProjectionArea m_area;
};

void BM_CloudFrame(benchmark::State& state)
{
    TCloudFrame frame;
    for (auto _ : state)
        benchmark::DoNotOptimize(frame.compose());
}
BENCHMARK(BM_CloudFrame)->Unit(benchmark::kMillisecond);

void BM_CloudFrame_ClearPicture(benchmark::State& state)
{
    TCloudFrame frame;
    for (auto _ : state) {
        frame.clearPicture();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CloudFrame_ClearPicture)->Unit(benchmark::kMillisecond);

void BM_CloudFrame_RotateAndSort(benchmark::State& state)
{
    TCloudFrame frame;
    for (auto _ : state)
        frame.rotateAndSort();
}
BENCHMARK(BM_CloudFrame_RotateAndSort)->Unit(benchmark::kMillisecond);

// The clearing of the last frame's pixels, the second turn, the text renders, the blends and
// the box: a frame without its rotation and sort.
void BM_CloudFrame_DrawElements(benchmark::State& state)
{
    TCloudFrame frame;
    for (auto _ : state) {
        frame.clearPicture();
        frame.drawElements();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CloudFrame_DrawElements)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace brindle
