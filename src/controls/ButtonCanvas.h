// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <initializer_list>

#include <QImage>
#include <QPoint>
#include <QRgb>

namespace brindle {

// Exact integer drawing on an RGB32 image, pixel by pixel: no pen widths, no antialiasing, no
// half-pixel centres. Anything outside the image is clipped away.

// Fills left <= x < right, top <= y < bottom; an empty or inverted box fills nothing.
void fillBox(QImage& image, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, QRgb color);

// One-pixel lines through the points in turn, leaving out the last point itself, so that a
// line drawn on from where another stopped never paints a pixel twice. Each segment must be
// horizontal or vertical (the buttons draw nothing else); any other raises.
void drawPolyline(QImage& image, std::initializer_list<QPoint> points, QRgb color);

} // namespace brindle
