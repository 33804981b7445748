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

// Lends an element the frame's painter for one draw, and takes it back, also on failure.
class TCanvasPainterLoan
{
public:
    TCanvasPainterLoan(TTagCloudElement_text& element, QPainter& painter)
        : m_element(element)
    {
        m_element.setCanvasPainter(&painter);
    }
    TCanvasPainterLoan(const TCanvasPainterLoan&) = delete;
    TCanvasPainterLoan& operator=(const TCanvasPainterLoan&) = delete;
    ~TCanvasPainterLoan() { m_element.setCanvasPainter(nullptr); }

private:
    TTagCloudElement_text& m_element;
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

TProjectionArea TCloudCompositor::projectionArea(std::int32_t sphereWidth) const
{
    return {kWorkspaceSize / 2, kWorkspaceSize / 2, sphereWidth, sphereWidth};
}

// Frames go to the two pictures in turn: the last frame's stays as it was, for whoever holds it.
void TCloudCompositor::preparePicture(const QSize& pictureSize)
{
    m_current = 1 - m_current;
    m_scale = {static_cast<long double>(pictureSize.width()) / kWorkspaceSize,
               static_cast<long double>(pictureSize.height()) / kWorkspaceSize};
    TPicture& picture = current();
    if (picture.image.size() == pictureSize)
        return;
    picture.image = QImage(pictureSize, kPictureFormat);
    picture.drawnRects.clear();
    picture.unknown = true;
}

// A frame that failed part way may have left the painter open. The painter takes a picture of
// its own should the one it is given be held elsewhere.
void TCloudCompositor::beginFrame(const QSize& pictureSize)
{
    m_hasFrame = false;
    if (m_painter.isActive())
        m_painter.end();
    preparePicture(pictureSize);
    TPicture& picture = current();
    m_painter.begin(&picture.image);
    if (m_fullRedraw || picture.unknown) {
        m_painter.fillRect(picture.image.rect(), Qt::white);
    } else {
        for (const QRect& rect : picture.drawnRects)
            m_painter.fillRect(rect, Qt::white);
    }
    picture.drawnRects.clear();
    // Whatever this frame draws is unknown until it has drawn it all.
    picture.unknown = true;
}

// Under the tags, at the sphere's center: a white outline around a filled square, 20 workspace
// pixels across.
void TCloudCompositor::drawCenterMarker()
{
    const QRect outline(m_area.centerX - kCenterMarkerHalf, m_area.centerY - kCenterMarkerHalf, 2 * kCenterMarkerHalf,
                        2 * kCenterMarkerHalf);
    m_painter.fillRect(toPicture(outline), Qt::white);
    m_painter.fillRect(toPicture(outline.adjusted(1, 1, -1, -1)), QColor(kCenterMarkerColour));
    current().drawnRects.push_back(toPicture(outline));
}

void TCloudCompositor::drawElements(const TProjectionArea& area, const std::vector<TTagCloudElement*>& backToFront,
                                    long double dX, long double dY)
{
    m_area = area;
    m_order = backToFront;
    drawCenterMarker();
    drawInOrder(backToFront, dX, dY, false);
}

// Each element drawn, or its last draw blended again; the front one (the last) red for it.
void TCloudCompositor::drawInOrder(const std::vector<TTagCloudElement*>& backToFront, long double dX, long double dY,
                                   bool again)
{
    for (std::size_t i = 0; i < backToFront.size(); ++i) {
        TTagCloudElement* element = backToFront[i];
        auto* text = dynamic_cast<TTagCloudElement_text*>(element);
        const auto draw = [&] {
            if (!text) {
                // Another kind of element paints the picture its own way: the frame's painter
                // steps aside meanwhile.
                m_painter.end();
                element->Draw(current().image, m_area, !again, dX, dY);
                m_painter.begin(&current().image);
                return;
            }
            const TCanvasPainterLoan loan(*text, m_painter);
            text->setCanvasScale(m_scale);
            if (again)
                text->redrawLast(current().image);
            else
                text->Draw(current().image, m_area, true, dX, dY);
        };
        if (i + 1 == backToFront.size() && text) {
            const TColourSwap red(*text, clRed);
            draw();
        } else {
            draw();
        }
        if (text)
            current().drawnRects.push_back(text->getLastBlendRect());
    }
}

void TCloudCompositor::endFrame(const QRect& highlightBox)
{
    if (m_painter.isActive())
        m_painter.end();
    m_highlightBox = highlightBox;
    drawHighlightBox();
    current().unknown = false;
    m_hasFrame = true;
    ++m_composedFrames;
}

// Composed on a whitened picture, as a first frame would be.
void TCloudCompositor::recompose(const QSize& pictureSize)
{
    if (!m_hasFrame || pictureSize.isEmpty())
        return;
    const QRect box = m_highlightBox;
    for (TPicture& picture : m_pictures)
        picture.unknown = true;
    beginFrame(pictureSize);
    if (!m_order.empty()) {
        drawCenterMarker();
        drawInOrder(m_order, 0.0L, 0.0L, true);
    }
    endFrame(box);
}

void TCloudCompositor::forgetFrame()
{
    m_hasFrame = false;
    m_order.clear();
    m_highlightBox = QRect();
}

// The box's edges fall where the scale puts the workspace's pixels, at least one pixel apart;
// its dots are one picture pixel each, so that no display size loses a line of it.
void TCloudCompositor::drawHighlightBox()
{
    TPicture& picture = current();
    if (m_highlightBox.isEmpty() || picture.image.isNull())
        return;
    const QRect mapped = toPicture(m_highlightBox);
    const int right = std::max(mapped.left() + mapped.width(), mapped.left() + 1);
    const int bottom = std::max(mapped.top() + mapped.height(), mapped.top() + 1);
    drawFocusRect(picture.image, mapped.left(), mapped.top(), right, bottom);
    picture.drawnRects.push_back(QRect(mapped.topLeft(), QPoint(right, bottom)));
}

QRegion TCloudCompositor::drawnRegion() const
{
    QRegion region;
    for (const QRect& rect : current().drawnRects)
        region += rect;
    return region;
}

QRect TCloudCompositor::drawnBounds() const
{
    QRect bounds;
    for (const QRect& rect : current().drawnRects)
        bounds |= rect;
    return bounds;
}

// Every picture is white beyond what its frame drew, so two frames differ only within what
// either drew.
QRect TCloudCompositor::takeChangedRect()
{
    const QImage& image = current().image;
    const TTakenFrame now{m_composedFrames, image.size(), drawnBounds()};
    QRect changed = image.rect();
    if (m_taken && m_taken->size == now.size)
        changed = m_taken->number == now.number ? QRect() : (m_taken->drawnBounds | now.drawnBounds) & image.rect();
    m_taken = now;
    return changed;
}

} // namespace brindle
