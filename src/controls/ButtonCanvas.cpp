// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ButtonCanvas.h"

#include <algorithm>
#include <vector>

#include "common/BrindleError.h"

namespace brindle {

void fillBox(QImage& image, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, QRgb color)
{
    // Clamps the box to the image: left -3 and right 5 on an image 4 pixels wide give x1 0 and x2
    // 4.
    const std::int32_t x1 = std::max(left, 0);
    const std::int32_t y1 = std::max(top, 0);
    const std::int32_t x2 = std::min(right, image.width());
    const std::int32_t y2 = std::min(bottom, image.height());
    if (x2 <= x1 || y2 <= y1)
        return;
    // The alpha byte is forced to 0xFF, so a colour given without alpha is still drawn opaque.
    const QRgb opaque = color | 0xFF000000u;
    for (std::int32_t y = y1; y < y2; ++y) {
        // Each row is written as raw 32-bit pixels, which needs the 32-bit RGB32 format.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(line + x1, line + x2, opaque);
    }
}

namespace {

// The pixels from `from` up to, not including, `to`, as one box.
void drawSegment(QImage& image, QPoint from, QPoint to, QRgb color)
{
    if (from.y() == to.y()) {
        // From (2,5) to (6,5) fills x 2 to 5; from (6,5) to (2,5) fills x 3 to 6, so the end point
        // is left out in either direction.
        if (from.x() <= to.x())
            fillBox(image, from.x(), from.y(), to.x(), from.y() + 1, color);
        else
            fillBox(image, to.x() + 1, from.y(), from.x() + 1, from.y() + 1, color);
    } else if (from.x() == to.x()) {
        if (from.y() <= to.y())
            fillBox(image, from.x(), from.y(), from.x() + 1, to.y(), color);
        else
            fillBox(image, from.x(), to.y() + 1, from.x() + 1, from.y() + 1, color);
    } else {
        // Equal points take the first branch and fill nothing, so they never raise.
        throw EBrindleError("drawPolyline", "Only horizontal and vertical lines can be drawn.");
    }
}

} // namespace

void drawPolyline(QImage& image, std::initializer_list<QPoint> points, QRgb color)
{
    // Copied for indexed access; fewer than two points draw nothing.
    const std::vector<QPoint> corners(points);
    for (std::size_t k = 1; k < corners.size(); ++k)
        drawSegment(image, corners[k - 1], corners[k], color);
}

} // namespace brindle
