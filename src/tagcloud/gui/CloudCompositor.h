// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRegion>
#include <QSize>

#include "tagcloud/CvxMath.h"
#include "tagcloud/TagView.h"
#include "tagcloud/gui/TagCloudElement.h"

namespace brindle {

// One element per view, at the point of the same index, all with the base height of the view
// that needed the smallest: the tag cloud as a load makes it.
TDynamicTagCloudElementArray makeCloudElements(const TDynamicTagViewArray& tagViews, std::int32_t width,
                                               const TDynamicCVXVec3DRealArray& points, bool fullRedraw);

// Composes the cloud's frames, for the viewer and for whoever measures it. The sphere is laid
// out on a square 1600 x 1600 workspace, and each frame is drawn straight onto a picture of the
// display's size, the workspace's width and height scaled independently (a wide display
// stretches the sphere into an ellipse): the center marker and the elements back to front, the
// front one in red, then the front tag's dotted box, its dots one display pixel each. Drawing at
// the display's size touches only the pixels shown and draws the text sharp at the size seen.
//
// Each frame whitens only what the frames before drew, and each element renders only the part
// of its bitmap that it blends: the picture is the same as with the full steps (setFullRedraw).
//
// Frames go to two pictures in turn, so that the last whole frame can be handed on without a
// copy (QImage shares its pixels): whoever holds it keeps its pixels while the next frame is
// composed on the other picture. A picture still held when its turn comes is copied then.
class TCloudCompositor
{
public:
    static constexpr int kWorkspaceSize = 1600;
    // Opaque pixels without an alpha channel: the picture is always opaque, and a copy of it
    // reaches the screen's backing store as a plain copy rather than blended pixel by pixel.
    static constexpr QImage::Format kPictureFormat = QImage::Format_RGB32;

    void setFullRedraw(bool value) { m_fullRedraw = value; }
    bool fullRedraw() const { return m_fullRedraw; }

    // The area the elements are projected into: the workspace's center, the sphere's width.
    TProjectionArea projectionArea(std::int32_t sphereWidth) const;
    static QSize workspaceSize() { return {kWorkspaceSize, kWorkspaceSize}; }
    // The picture's pixels that a workspace rectangle covers.
    QRect toPicture(const QRect& workspaceRect) const { return m_scale.map(workspaceRect); }

    // Starts a frame on a picture of `pictureSize`, whitened; the frame is unknown until
    // endFrame.
    void beginFrame(const QSize& pictureSize);
    // The center marker, then the elements in the given order (back to front), the last in red.
    void drawElements(const TProjectionArea& area, const std::vector<TTagCloudElement*>& backToFront, long double dX,
                      long double dY);
    // The frame is whole: its box around the front tag, in workspace pixels (none when empty),
    // is drawn on top.
    void endFrame(const QRect& highlightBox);
    // The last frame again, unchanged, on a picture of another size: the elements where they
    // were drawn, as large and as opaque. A display without a pixel keeps the picture it had.
    void recompose(const QSize& pictureSize);
    // No frame to show any more (the elements went).
    void forgetFrame();
    bool hasFrame() const { return m_hasFrame; }
    // How many frames were composed to their end: what an idle cloud must not raise.
    std::uint64_t composedFrames() const { return m_composedFrames; }

    // The picture of the last frame, or of the frame being composed.
    const QImage& picture() const { return current().image; }
    // The front tag's box in the last frame, in workspace pixels.
    const QRect& highlightBox() const { return m_highlightBox; }
    // The pixels the last frame drew on its picture: the rest of it is white.
    QRegion drawnRegion() const;
    // The bounds of the pixels in which the last frame's picture differs from the one of the
    // last call (the whole picture at the first call and after a change of size): all that the
    // screen, showing that one, has to take again. One rectangle: the screen takes a rectangle
    // at a time, and many small ones cost more than the white between them.
    QRect takeChangedRect();

private:
    struct TPicture
    {
        QImage image;
        // Rectangles rather than a region: 50 overlapping ones make a region of hundreds of
        // bands, while clearing a pixel twice costs next to nothing.
        std::vector<QRect> drawnRects;
        // The whole picture is cleared until a frame has been composed on it to its end.
        bool unknown = true;
    };

    TPicture& current() { return m_pictures[m_current]; }
    const TPicture& current() const { return m_pictures[m_current]; }
    void preparePicture(const QSize& pictureSize);
    void drawCenterMarker();
    void drawInOrder(const std::vector<TTagCloudElement*>& backToFront, long double dX, long double dY, bool again);
    void drawHighlightBox();
    QRect drawnBounds() const;

    TPicture m_pictures[2];
    std::size_t m_current = 0;
    // Open on the current picture from the start of a frame until its box: one painter for the
    // clearing, the marker and every element.
    QPainter m_painter;
    TCanvasScale m_scale;
    bool m_fullRedraw = false;
    // What the last takeChangedRect handed on: which frame, the size of its picture and the
    // bounds of what the frame drew (none before the first).
    struct TTakenFrame
    {
        std::uint64_t number = 0;
        QSize size;
        QRect drawnBounds;
    };
    std::optional<TTakenFrame> m_taken;
    bool m_hasFrame = false;
    std::uint64_t m_composedFrames = 0;
    TProjectionArea m_area{};
    // The last frame's elements, back to front, for drawing it again.
    std::vector<TTagCloudElement*> m_order;
    QRect m_highlightBox;
};

} // namespace brindle
