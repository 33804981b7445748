// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include <QImage>

namespace brindle {

// The dotted focus rectangle: every other pixel of the outline of [left, right) x [top, bottom)
// is inverted (those whose x + y is even), so the box shows on any background and drawing it
// twice removes it. Each outline pixel is inverted once, also where the edges meet; pixels
// outside the image are left alone. An empty box draws nothing.
void drawFocusRect(QImage& canvas, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);

} // namespace brindle
