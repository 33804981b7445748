// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/DateTime.h"

namespace brindle {

// The tag cloud viewer's arithmetic that needs no drawing: elapsed time, turning angles and
// the steering of the sphere by a pointer offset.

// Degrees turned in `milliseconds` at `velocity` revolutions per minute.
long double calcDeltaTheta(std::int32_t milliseconds, long double velocity);

// Milliseconds from `past` to `now`, rounded to the nearest (halves to even). Raises when now
// is earlier than past.
std::int32_t diffMilliseconds(TDateTime past, TDateTime now);

// A pointer offset closer to the center than this steers nothing on its axis.
inline constexpr std::int32_t kSteeringDeadZone = 30;

// The offset from the center in percent of the half size, -100..100, truncated toward zero;
// 0 inside the dead zone. `half` must not be 0.
std::int32_t steeringPercent(std::int32_t offset, std::int32_t half);

// Revolutions per minute for an offset in percent: logarithmic around 5, signed like percent.
std::int32_t steeringSpeed(std::int32_t percent);

// The keyboard's steps out from the center, as percentages of the half size: each gives the
// next speed the pointer can give on the main window's display (0, 6, 7, 8, 9, 10).
inline constexpr std::int32_t kKeyboardSteps = 5;
std::int32_t keyboardStepPercent(std::int32_t step);

// " Selected Tag: " and the tag with only the letters a to z raised.
std::string selectedTagStatus(std::string_view tagText);

} // namespace brindle
