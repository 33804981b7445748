// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace brindle {

// A point in time as a day count: whole days since 30 December 1899 plus the time of day as a
// fraction, in local time.
using TDateTime = double;

TDateTime nowDateTime();

// Whole seconds from `past` to `current`, rounded to the nearest second (halves to even).
std::int32_t diffSecs(TDateTime past, TDateTime current);

// The time from `past` to `current` in units of which a day holds `unitsPerDay`, rounded to the
// nearest unit (halves to even); beyond 32 bits it raises the range error. The caller checks
// that `past` does not lie after `current`, with its own message.
std::int32_t roundedTimeBetween(TDateTime past, TDateTime current, double unitsPerDay);

} // namespace brindle
