// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/GradientFill.h"

#include <algorithm>

#include "common/CheckedMath.h"
#include "controls/ButtonCanvas.h"
#include "controls/MulDiv.h"

namespace brindle {

TGradientSteps gradientSteps(TColor from, TColor to)
{
    TGradientSteps steps;
    for (std::size_t c = 0; c < 3; ++c) {
        // Channel c is byte c counted from the lowest, so channel 0 comes from the colour's low
        // byte.
        const auto shift = static_cast<unsigned>(8 * c);
        const auto start = static_cast<std::int16_t>((from >> shift) & 0xFF);
        const auto end = static_cast<std::int16_t>((to >> shift) & 0xFF);
        steps.start[c] = start;
        // The difference of two bytes stays within -255..255, so it fits the int16 field; for
        // example, from 200 to 50 gives -150.
        steps.step[c] = static_cast<std::int16_t>(end - start);
    }
    return steps;
}

QRgb gradientColor(const TGradientSteps& steps, std::int32_t i, std::int32_t n)
{
    std::array<int, 3> channel{};
    for (std::size_t c = 0; c < 3; ++c) {
        // Example: start 200, step -150, i 1, n 3 gives 200 + MulDiv(1, -150, 3) = 150; with i
        // equal to n the channel lands exactly on the end colour.
        const std::int32_t value = checkedAdd(steps.start[c], MulDiv(i, steps.step[c], n));
        if (value < 0 || value > 255)
            raiseRangeError();
        channel[c] = value;
    }
    return qRgb(channel[0], channel[1], channel[2]);
}

namespace {

// Calls paint(i, from, to) for every band i of 0..bands whose span [from, to) within
// [0, extent) is not empty, in order. The spans tile [0, extent) without gaps, so each next
// painted band is the first one ending beyond the previous span, found by bisection.
template <class F>
void forEachPaintedBand(std::int32_t extent, std::int32_t bands, F paint)
{
    if (bands < 0 || extent <= 0)
        return;
    // The extent is cut into bands + 1 parts, and the checked add catches a band count at the top
    // of the int32 range.
    const std::int32_t parts = checkedAdd(bands, 1);
    std::int32_t first = 0;
    std::int32_t row = 0;
    while (row < extent) {
        // Band `bands` always ends at MulDiv(parts, extent, parts) = extent, which is beyond any
        // row, so the search always finds a band.
        std::int32_t last = bands;
        while (first < last) {
            const std::int32_t mid = first + (last - first) / 2;
            // Example: extent 4, bands 7 gives band ends 1,1,2,2,3,3,4,4; the painted calls are
            // (0,0,1), (2,1,2), (4,2,3), (6,3,4), and the odd bands are skipped.
            if (MulDiv(mid + 1, extent, parts) > row)
                last = mid;
            else
                first = mid + 1;
        }
        const std::int32_t end = MulDiv(first + 1, extent, parts);
        paint(first, row, end);
        row = end;
        ++first;
    }
}

} // namespace

void paintVerticalBands(QImage& image, std::int32_t bands, const TGradientSteps& steps, std::int32_t o)
{
    const std::int32_t wm = image.width() - 1;
    forEachPaintedBand(image.height() - 1, bands, [&](std::int32_t i, std::int32_t y0, std::int32_t y1) {
        fillBox(image, o, y0 + o, o + wm, y1 + o, gradientColor(steps, i, bands));
    });
}

void paintHorizontalBands(QImage& image, std::int32_t bands, const TGradientSteps& steps, std::int32_t o)
{
    const std::int32_t hm = image.height() - 1;
    forEachPaintedBand(image.width() - 1, bands, [&](std::int32_t i, std::int32_t x0, std::int32_t x1) {
        fillBox(image, x0 + o, o, x1 + o, o + hm, gradientColor(steps, i, bands));
    });
}

void paintCentreBands(QImage& image, std::int32_t bands, const TGradientSteps& steps, std::int32_t o)
{
    const std::int32_t halfW = (image.width() - 1) / 2;
    const std::int32_t halfH = (image.height() - 1) / 2;
    // Capping n at the half sizes leaves room for n frames of at least one pixel on each side.
    const std::int32_t n = std::min({bands, halfW, halfH});
    // Example: W 101, H 41, bands 10 gives halfW 50, halfH 20, n 10, so each frame is sx 5 wide
    // and sy 2 high.
    const std::int32_t sx = std::max(checkedDiv(halfW, n), 1);
    const std::int32_t sy = std::max(checkedDiv(halfH, n), 1);
    std::int32_t left = o + 1;
    std::int32_t top = o + 1;
    std::int32_t right = image.width() + o - 1;
    std::int32_t bottom = image.height() + o - 1;
    // There are n + 1 steps; the last one fills whatever box remains, in the end colour.
    for (std::int32_t i = 0; i <= n; ++i) {
        const QRgb color = gradientColor(steps, i, n);
        if (i == n) {
            fillBox(image, left, top, right, bottom, color);
        } else {
            // These are the four strips of one frame: top, left, bottom and right.
            fillBox(image, left, top, right, top + sy, color);
            fillBox(image, left, top, left + sx, bottom, color);
            fillBox(image, left, bottom - sy, right, bottom, color);
            fillBox(image, right - sx, top, right, bottom, color);
        }
        // The next frame starts one frame thickness further in on every side.
        left += sx;
        right -= sx;
        top += sy;
        bottom -= sy;
    }
}

} // namespace brindle
