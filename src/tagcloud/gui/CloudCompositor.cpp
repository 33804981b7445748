// SPDX-License-Identifier: GPL-3.0-or-later
#include "tagcloud/gui/CloudCompositor.h"

#include <algorithm>
#include <limits>
#include <memory>

#include <QPainter>

#include "common/gui/FocusRect.h"

namespace brindle {

namespace {

constexpr int kCenterMarkerHalf = 10;
constexpr QRgb kCenterMarkerColour = qRgb(147, 135, 204);

// Which source pixel each destination pixel takes along one axis: the one under its center.
std::vector<int> nearestSamples(int from, int to)
{
    std::vector<int> samples(static_cast<std::size_t>(std::max(to, 0)));
    for (int i = 0; i < to; ++i)
        samples[static_cast<std::size_t>(i)] = static_cast<int>((2LL * i + 1) * from / (2LL * to));
    return samples;
}

// Nearest-neighbour scaling of the source onto the destination's pixels in `area`: fast, and
// without holes when shrinking.
void draftResample(const QImage& source, QImage& destination, const std::vector<int>& columns,
                   const std::vector<int>& rows, const QRect& area)
{
    const QRect inside = area & destination.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(rows[static_cast<std::size_t>(y)]));
        auto* to = reinterpret_cast<QRgb*>(destination.scanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x)
            to[x] = from[columns[static_cast<std::size_t>(x)]];
    }
}

// The destination pixels that may take a pixel of `rect` of the source: one more on each side
// than the scale says, since taking a pixel again costs nothing but missing one leaves a stain.
QRect destinationCovering(const QRect& rect, const QSize& from, const QSize& to)
{
    const auto scaled
        = [](int value, int f, int t) { return static_cast<int>(static_cast<std::int64_t>(value) * t / f); };
    return QRect(
        QPoint(scaled(rect.left(), from.width(), to.width()) - 1, scaled(rect.top(), from.height(), to.height()) - 1),
        QPoint(scaled(rect.right() + 1, from.width(), to.width()) + 1,
               scaled(rect.bottom() + 1, from.height(), to.height()) + 1));
}

// Paints an element in another colour for one draw and gives its own back, also on failure.
class TColourSwap
{
public:
    TColourSwap(TTagCloudElement_text& element, TColor colour)
        : m_element(element)
        , m_saved(element.getFontColor())
    {
        m_element.setFontColor(colour);
    }
    TColourSwap(const TColourSwap&) = delete;
    TColourSwap& operator=(const TColourSwap&) = delete;
    ~TColourSwap() { m_element.setFontColor(m_saved); }

private:
    TTagCloudElement_text& m_element;
    TColor m_saved;
};

} // namespace

TDynamicTagCloudElementArray makeCloudElements(const TDynamicTagViewArray& tagViews, std::int32_t width,
                                               const TDynamicCVXVec3DRealArray& points, bool fullRedraw)
{
    TDynamicTagCloudElementArray elements;
    elements.reserve(tagViews.size());
    std::int32_t smallest = std::numeric_limits<std::int32_t>::max();
    for (std::size_t i = 0; i < tagViews.size(); ++i) {
        auto element = std::make_unique<TTagCloudElement_text>(width, tagViews[i].tagText, tagViews[i].fontName,
                                                               tagViews[i].fontColor);
        element->setInitialLoc3D(points[i]);
        element->setFullRedraw(fullRedraw);
        smallest = std::min(smallest, element->getFontHeightInPixels());
        elements.push_back(std::move(element));
    }
    for (const auto& element : elements)
        static_cast<TTagCloudElement_text&>(*element).setFontHeightInPixels(smallest);
    return elements;
}

TCloudCompositor::TCloudCompositor()
    : m_workspace(kWorkspaceSize, kWorkspaceSize, QImage::Format_ARGB32_Premultiplied)
{
    m_workspace.fill(Qt::white);
}

TProjectionArea TCloudCompositor::projectionArea(std::int32_t sphereWidth) const
{
    return {m_workspace.width() / 2, m_workspace.height() / 2, sphereWidth, sphereWidth};
}

// The painter ends here: the elements open their own on the workspace.
void TCloudCompositor::beginFrame()
{
    m_hasFrame = false;
    QPainter painter(&m_workspace);
    if (m_fullRedraw || m_workspaceUnknown) {
        painter.fillRect(m_workspace.rect(), Qt::white);
        m_displayCurrent = false;
    } else {
        for (const QRect& rect : m_drawnRegion)
            painter.fillRect(rect, Qt::white);
        m_changedRegion += m_drawnRegion;
    }
    m_drawnRegion = QRegion();
    // Whatever this frame draws is unknown until it has drawn it all.
    m_workspaceUnknown = true;
}

// Under the tags, at the sphere's center: a white outline around a filled square, 20 pixels
// across.
void TCloudCompositor::drawCenterMarker(const TProjectionArea& area)
{
    const QRect outline(area.centerX - kCenterMarkerHalf, area.centerY - kCenterMarkerHalf, 2 * kCenterMarkerHalf,
                        2 * kCenterMarkerHalf);
    QPainter painter(&m_workspace);
    painter.fillRect(outline, Qt::white);
    painter.fillRect(outline.adjusted(1, 1, -1, -1), QColor(kCenterMarkerColour));
    m_drawnRegion += outline;
}

void TCloudCompositor::drawElements(const TProjectionArea& area, const std::vector<TTagCloudElement*>& backToFront,
                                    long double dX, long double dY)
{
    drawCenterMarker(area);
    for (std::size_t i = 0; i < backToFront.size(); ++i) {
        TTagCloudElement* element = backToFront[i];
        auto* text = dynamic_cast<TTagCloudElement_text*>(element);
        if (i + 1 == backToFront.size() && text) {
            const TColourSwap red(*text, clRed);
            element->Draw(m_workspace, area, true, dX, dY);
        } else {
            element->Draw(m_workspace, area, true, dX, dY);
        }
        if (text)
            m_drawnRegion += text->getLastBlendRect();
    }
}

void TCloudCompositor::endFrame(const QRect& highlightBox)
{
    m_changedRegion += m_drawnRegion;
    m_highlightBox = highlightBox;
    m_workspaceUnknown = false;
    m_hasFrame = true;
    ++m_composedFrames;
}

void TCloudCompositor::forgetFrame()
{
    m_hasFrame = false;
    m_highlightBox = QRect();
}

// Only what changed since the picture was last scaled is scaled again: the pixels this frame
// cleared and drew, and the old box. The rest of a cloud is white in both.
void TCloudCompositor::scaleTo(const QSize& displaySize)
{
    if (m_display.size() != displaySize) {
        m_display = QImage(displaySize, QImage::Format_ARGB32_Premultiplied);
        m_displayColumns = nearestSamples(m_workspace.width(), displaySize.width());
        m_displayRows = nearestSamples(m_workspace.height(), displaySize.height());
        m_displayCurrent = false;
    }
    if (!m_displayCurrent || m_fullRedraw || m_changedRegion.isEmpty()) {
        draftResample(m_workspace, m_display, m_displayColumns, m_displayRows, m_display.rect());
    } else {
        for (const QRect& rect : m_changedRegion)
            draftResample(m_workspace, m_display, m_displayColumns, m_displayRows,
                          destinationCovering(rect, m_workspace.size(), m_display.size()));
        draftResample(m_workspace, m_display, m_displayColumns, m_displayRows, m_displayedBox);
    }
    m_changedRegion = QRegion();
    m_displayedBox = drawHighlightBoxOnDisplay();
    m_displayCurrent = true;
}

// The box's edges fall where the scaling puts the workspace's pixels; its dots are one display
// pixel each.
QRect TCloudCompositor::drawHighlightBoxOnDisplay()
{
    if (m_highlightBox.isEmpty() || m_display.isNull())
        return QRect();
    const auto scaled = [](int value, int from, int to) {
        return static_cast<std::int32_t>(static_cast<std::int64_t>(value) * to / from);
    };
    const int sw = m_workspace.width();
    const int sh = m_workspace.height();
    const int dw = m_display.width();
    const int dh = m_display.height();
    const std::int32_t left = scaled(m_highlightBox.left(), sw, dw);
    const std::int32_t top = scaled(m_highlightBox.top(), sh, dh);
    const std::int32_t right = std::max(scaled(m_highlightBox.right() + 1, sw, dw), left + 1);
    const std::int32_t bottom = std::max(scaled(m_highlightBox.bottom() + 1, sh, dh), top + 1);
    drawFocusRect(m_display, left, top, right, bottom);
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace brindle
