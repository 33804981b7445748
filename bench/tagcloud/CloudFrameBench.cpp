#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "BenchSupport.h"
#include "tagcloud/TagCloud.h"

namespace brindle {
namespace {

constexpr int kWorkspaceSize = 1600;
constexpr int kDisplayWidth = 939;
constexpr int kDisplayHeight = 393;
constexpr int kTagCount = 50;
// 10 revolutions per minute over a 50 ms tick.
constexpr long double kDegreesPerTurn = 3.0L;
constexpr long double kHighlightMaxAngle = 45.0L;

// One animation frame of the cloud as the viewer composes it, taken apart so that each stage
// can be timed alone.
class TCloudFrame
{
public:
    TCloudFrame()
        : m_workspace(kWorkspaceSize, kWorkspaceSize, QImage::Format_ARGB32_Premultiplied)
    {
        ensureBenchApplication<QGuiApplication>();
        TDynamicCVXVec3DRealArray points;
        std::mt19937 generator(12345);
        TCalcEntropicSphere3DPoints(kTagCount).getAryPoints3D_Raw(points, generator);
        std::int32_t smallestHeight = 100;
        std::int32_t widest = 0;
        for (const std::string& name : benchTagNames(kTagCount)) {
            auto element = std::make_unique<TTagCloudElement_text>(kDisplayWidth, name, "Arial", clBlue);
            element->setInitialLoc3D(points[m_elements.size()]);
            smallestHeight = std::min(smallestHeight, element->getFontHeightInPixels());
            widest = std::max(widest, element->getTextOutWidthAtZ(0.0L));
            m_sortList.push_back(element.get());
            m_elements.push_back(std::move(element));
        }
        for (auto* element : m_sortList)
            element->setFontHeightInPixels(smallestHeight);
        const std::int32_t sphereWidth = kWorkspaceSize - widest;
        m_area = {kWorkspaceSize / 2, kWorkspaceSize / 2, sphereWidth, sphereWidth};
    }

    void clearWorkspace()
    {
        QPainter painter(&m_workspace);
        painter.fillRect(m_workspace.rect(), Qt::white);
        painter.setPen(Qt::white);
        painter.setBrush(QColor(147, 135, 204));
        painter.drawRect(m_area.centerX - 10, m_area.centerY - 10, 19, 19);
    }

    void rotateAndSort()
    {
        for (auto* element : m_sortList)
            element->updateVectorPosition(kDegreesPerTurn, 0.0L);
        std::sort(m_sortList.begin(), m_sortList.end(),
                  [](const auto* a, const auto* b) { return a->getCurrentLoc3D().Z > b->getCurrentLoc3D().Z; });
    }

    // Back to front, the front one in red, then the box around the one facing the viewer.
    void drawElements()
    {
        for (auto* element : m_sortList) {
            const bool isFront = element == m_sortList.back();
            const TColor colour = element->getFontColor();
            if (isFront)
                element->setFontColor(clRed);
            element->Draw(m_workspace, m_area, true, kDegreesPerTurn, 0.0L);
            element->setFontColor(colour);
        }
        const auto nearest = std::min_element(m_sortList.begin(), m_sortList.end(), [](const auto* a, const auto* b) {
            return a->getAngleAwayFromUser() < b->getAngleAwayFromUser();
        });
        if ((*nearest)->getAngleAwayFromUser() <= kHighlightMaxAngle)
            (*nearest)->DrawHighlightBox(m_workspace, m_area);
    }

    QImage scaleToDisplay() const
    {
        return m_workspace.scaled(kDisplayWidth, kDisplayHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }

    QImage compose()
    {
        clearWorkspace();
        rotateAndSort();
        drawElements();
        return scaleToDisplay();
    }

private:
    std::vector<std::unique_ptr<TTagCloudElement_text>> m_elements;
    std::vector<TTagCloudElement_text*> m_sortList;
    QImage m_workspace;
    TProjectionArea m_area;
};

void BM_CloudFrame(benchmark::State& state)
{
    TCloudFrame frame;
    for (auto _ : state)
        benchmark::DoNotOptimize(frame.compose());
}
BENCHMARK(BM_CloudFrame)->Unit(benchmark::kMillisecond);

void BM_CloudFrame_ClearWorkspace(benchmark::State& state)
{
    TCloudFrame frame;
    for (auto _ : state) {
        frame.clearWorkspace();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CloudFrame_ClearWorkspace)->Unit(benchmark::kMillisecond);

void BM_CloudFrame_RotateAndSort(benchmark::State& state)
{
    TCloudFrame frame;
    for (auto _ : state)
        frame.rotateAndSort();
}
BENCHMARK(BM_CloudFrame_RotateAndSort)->Unit(benchmark::kMillisecond);

// The second turn, the text renders, the blends and the box.
void BM_CloudFrame_DrawElements(benchmark::State& state)
{
    TCloudFrame frame;
    for (auto _ : state) {
        frame.drawElements();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CloudFrame_DrawElements)->Unit(benchmark::kMillisecond);

void BM_CloudFrame_ScaleToDisplay(benchmark::State& state)
{
    TCloudFrame frame;
    frame.clearWorkspace();
    for (auto _ : state)
        benchmark::DoNotOptimize(frame.scaleToDisplay());
}
BENCHMARK(BM_CloudFrame_ScaleToDisplay)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace brindle
