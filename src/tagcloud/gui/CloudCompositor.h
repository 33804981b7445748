// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include <QImage>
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

// Composes the cloud's frames, for the viewer and for whoever measures it: the center marker and
// the elements drawn back to front on a square workspace, the front one in red; then the frame
// scaled to the display's size with a nearest-neighbour resampler and the front tag's dotted box
// drawn there, at display resolution, so that no display size loses a line of it.
//
// Each frame whitens only what the frames before drew, and each element renders only the part
// of its bitmap that it blends: the picture is the same as with the full steps (setFullRedraw).
class TCloudCompositor
{
public:
    static constexpr int kWorkspaceSize = 1600;

    TCloudCompositor();

    void setFullRedraw(bool value) { m_fullRedraw = value; }
    bool fullRedraw() const { return m_fullRedraw; }

    // The area the elements are projected into: the workspace's center, the sphere's width.
    TProjectionArea projectionArea(std::int32_t sphereWidth) const;

    // Whitens the workspace for a new frame; the frame is unknown until endFrame.
    void beginFrame();
    // The center marker, then the elements in the given order (back to front), the last in red.
    void drawElements(const TProjectionArea& area, const std::vector<TTagCloudElement*>& backToFront, long double dX,
                      long double dY);
    // The frame is whole; the box to draw around the front tag, in workspace pixels (none when
    // empty).
    void endFrame(const QRect& highlightBox);
    // No frame to show any more (the elements went).
    void forgetFrame();
    bool hasFrame() const { return m_hasFrame; }
    // How many frames were composed to their end: what an idle cloud must not raise.
    std::uint64_t composedFrames() const { return m_composedFrames; }

    // The last frame at the display's size, its box drawn.
    void scaleTo(const QSize& displaySize);

    const QImage& workspace() const { return m_workspace; }
    const QImage& display() const { return m_display; }
    const QRect& highlightBox() const { return m_highlightBox; }
    // The workspace pixels drawn since the last clear: all the next frame clears.
    const QRegion& drawnRegion() const { return m_drawnRegion; }

private:
    void drawCenterMarker(const TProjectionArea& area);
    // The box's outline on the display (empty when there is none).
    QRect drawHighlightBoxOnDisplay();

    QImage m_workspace;
    QImage m_display;
    bool m_fullRedraw = false;
    QRegion m_drawnRegion;
    // The whole workspace is cleared until a frame has been composed to its end.
    bool m_workspaceUnknown = true;
    bool m_hasFrame = false;
    std::uint64_t m_composedFrames = 0;
    QRect m_highlightBox;
    // The display's picture: which workspace pixel each column and row takes, whether it shows
    // the last scaled frame, the workspace pixels changed since, and where its box is.
    std::vector<int> m_displayColumns;
    std::vector<int> m_displayRows;
    bool m_displayCurrent = false;
    QRegion m_changedRegion;
    QRect m_displayedBox;
};

} // namespace brindle
