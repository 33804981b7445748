// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include <QImage>
#include <QRgb>

#include "common/Types.h"

namespace brindle {

// The gradient of a button face: the start colour's red, green and blue, and per channel the
// signed distance to the end colour.
struct TGradientSteps
{
    std::array<std::int16_t, 3> start{};
    std::array<std::int16_t, 3> step{};
};

// Taken byte by byte from the two colour references as they are.
TGradientSteps gradientSteps(TColor from, TColor to);

// Step i of n: per channel start + MulDiv(i, step, n). A channel that leaves 0..255 (with n = 0
// MulDiv gives -1, so a channel starting at 0 does) raises "Range check error".
QRgb gradientColor(const TGradientSteps& steps, std::int32_t i, std::int32_t n);

// The banded fills. o shifts the whole fill by (o, o) (the pressed look); bands below 0 paint
// nothing. The face covers (W - 1) x (H - 1) pixels of the W x H image.
//
// Band i of 0..bands covers MulDiv(i, extent, bands + 1) up to MulDiv(i + 1, ...), extent being
// H - 1 down the face or W - 1 across it. Bands whose bounds meet paint nothing, and only the
// bands that do paint are visited, so a huge band count costs no more than the face's height.
void paintVerticalBands(QImage& image, std::int32_t bands, const TGradientSteps& steps, std::int32_t o);
void paintHorizontalBands(QImage& image, std::int32_t bands, const TGradientSteps& steps, std::int32_t o);

// Nested frames from the edge inwards, the innermost box filled: min(bands, (W - 1) / 2,
// (H - 1) / 2) steps, each frame as thick as the face allows. With no step (bands 0, or the
// image narrower or lower than 3 pixels) raises "Division by zero".
void paintCentreBands(QImage& image, std::int32_t bands, const TGradientSteps& steps, std::int32_t o);

} // namespace brindle
