// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/gui/FocusRect.h"

namespace brindle {

namespace {

void invertPixel(QImage& image, std::int32_t x, std::int32_t y)
{
    // XOR with 0x00FFFFFF inverts red, green and blue and keeps the alpha byte, so a second pass
    // restores the pixel.
    if (image.valid(x, y))
        image.setPixel(x, y, image.pixel(x, y) ^ 0x00FFFFFFu);
}

} // namespace

void drawFocusRect(QImage& canvas, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    if (right <= left || bottom <= top)
        return;
    const auto dot = [&canvas](std::int32_t x, std::int32_t y) {
        // Only pixels with even x + y are touched, giving the dotted pattern: (3,5) is inverted,
        // (3,4) is left alone.
        if ((x + y) % 2 == 0)
            invertPixel(canvas, x, y);
    };
    const std::int32_t lastX = right - 1;
    const std::int32_t lastY = bottom - 1;
    for (std::int32_t x = left; x <= lastX; ++x) {
        dot(x, top);
        // A box one pixel high has its top and bottom row on the same line, which is drawn once so
        // that it is not inverted back.
        if (lastY != top)
            dot(x, lastY);
    }
    // The sides leave out the top and bottom rows, whose corners the loop above has already drawn.
    for (std::int32_t y = top + 1; y < lastY; ++y) {
        dot(left, y);
        if (lastX != left)
            dot(lastX, y);
    }
}

} // namespace brindle
