/*
 * Keeps a restored window reachable. If its title strip shows on any available area, the frame
 * stays as it is. Otherwise the frame moves to the area whose centre lies nearest, is shrunk to
 * that area's size and is clamped inside it.
 */
#include "app/WindowPlacement.h"

#include <algorithm>
#include <limits>

namespace brindle {

namespace {

// The strip along a window's top that the user grabs to move it, and how much of it must show.
constexpr int kTitleStripHeight = 24;
constexpr int kMinimumGrabWidth = 64;

bool titleStripShows(const QRect& frame, const QRect& area)
{
    const QRect strip(frame.left(), frame.top(), frame.width(), kTitleStripHeight);
    const QRect shown = strip.intersected(area);
    // At least min(64, width) pixels of the 24-pixel strip must lie in the area, and the top must
    // not sit above it; a 40-pixel-wide frame needs all 40.
    return shown.width() >= std::min(kMinimumGrabWidth, frame.width()) && shown.height() > 0
        && frame.top() >= area.top();
}

qint64 squaredDistance(const QPoint& a, const QPoint& b)
{
    const qint64 dx = a.x() - b.x();
    const qint64 dy = a.y() - b.y();
    return dx * dx + dy * dy;
}

QRect nearestArea(const QRect& frame, const QList<QRect>& areas)
{
    // front() relies on the caller having rejected an empty list; on a tie the first area wins.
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

} // namespace

QRect placeOnVisibleScreen(const QRect& frame, const QList<QRect>& availableAreas)
{
    if (availableAreas.isEmpty())
        return frame;
    for (const QRect& area : availableAreas) {
        if (titleStripShows(frame, area))
            return frame;
    }
    const QRect area = nearestArea(frame, availableAreas);
    QRect placed(frame.topLeft(), frame.size().boundedTo(area.size()));
    // QRect's right() is left + width - 1, hence the + 1. For an area spanning 0..1919 and an
    // 800-wide frame, the left edge clamps to 0..1120. Because the size was bounded first, the
    // upper limit never falls below the lower one.
    placed.moveLeft(std::clamp(placed.left(), area.left(), area.right() - placed.width() + 1));
    placed.moveTop(std::clamp(placed.top(), area.top(), area.bottom() - placed.height() + 1));
    return placed;
}

} // namespace brindle
