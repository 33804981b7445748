// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/WindowPlacement.h"

#include <algorithm>
#include <limits>

namespace brindle {

namespace {

// The strip along a window's top that the user grabs to move it, and how much of it must show.
constexpr int kTitleStripHeight = 24;
constexpr int kMinimumGrabWidth = 64;

bool titleStripShows(const QRect& frame, const QRect& area)
{
    // The strip is the frame's top 24 pixels.
    const QRect strip(frame.left(), frame.top(), frame.width(), kTitleStripHeight);
    const QRect shown = strip.intersected(area);
    // At least 64 pixels of the strip, or all of a narrower frame, must lie on the area, and the
    // top must not be above it. An 800-wide frame at x = -750 on an area starting at 0 shows 50
    // pixels, so the test fails.
    return shown.width() >= std::min(kMinimumGrabWidth, frame.width()) && shown.height() > 0
        && frame.top() >= area.top();
}

qint64 squaredDistance(const QPoint& a, const QPoint& b)
{
    // 64-bit differences keep the squares from overflowing; bounded frames keep coordinates near
    // 2^20.
    const qint64 dx = a.x() - b.x();
    const qint64 dy = a.y() - b.y();
    return dx * dx + dy * dy;
}

QRect nearestArea(const QRect& frame, const QList<QRect>& areas)
{
    // Both callers reject an empty list first, as front() needs an area. Only a strictly smaller
    // distance replaces the choice, so a tie keeps the earlier area.
    QRect nearest = areas.front();
    qint64 best = std::numeric_limits<qint64>::max();
    for (const QRect& area : areas) {
        const qint64 distance = squaredDistance(frame.center(), area.center());
        if (distance < best) {
            best = distance;
            nearest = area;
        }
    }
    return nearest;
}

// Stored numbers beyond any screen are brought within reach first, so that no arithmetic on the
// rectangle can overflow.
QRect boundedFrame(const TStoredFrame& stored)
{
    constexpr qint64 kFarthest = 1 << 20;
    const auto bounded
        = [](qint64 value, qint64 low, qint64 high) { return static_cast<int>(std::clamp(value, low, high)); };
    // A width or height of 0 or less becomes 1, so the rectangle is never empty.
    return {bounded(stored.left, -kFarthest, kFarthest), bounded(stored.top, -kFarthest, kFarthest),
            bounded(stored.width, 1, kFarthest), bounded(stored.height, 1, kFarthest)};
}

QRect onto(const QRect& frame, const QRect& area)
{
    QRect placed(frame.topLeft(), frame.size().boundedTo(area.size()));
    // QRect's right is left + width - 1, hence the +1. A frame 800 wide at left 1500 on an area 0
    // to 1919 moves to 1120.
    placed.moveLeft(std::clamp(placed.left(), area.left(), area.right() - placed.width() + 1));
    placed.moveTop(std::clamp(placed.top(), area.top(), area.bottom() - placed.height() + 1));
    return placed;
}

} // namespace

QRect placeOnVisibleScreen(const TStoredFrame& stored, const QList<QRect>& availableAreas)
{
    const QRect frame = boundedFrame(stored);
    if (availableAreas.isEmpty())
        return frame;
    // Areas are tried in list order; the first that shows the strip gets the frame.
    for (const QRect& area : availableAreas) {
        if (!titleStripShows(frame, area))
            continue;
        const bool fits = frame.width() <= area.width() && frame.height() <= area.height();
        return fits ? frame : onto(frame, area);
    }
    return onto(frame, nearestArea(frame, availableAreas));
}

QRect placeWholeOnScreen(const QRect& frame, const QList<QRect>& availableAreas)
{
    if (availableAreas.isEmpty())
        return frame;
    // A first start skips the title-strip test: the frame always goes whole onto the nearest area.
    return onto(frame, nearestArea(frame, availableAreas));
}

} // namespace brindle
