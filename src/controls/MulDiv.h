// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace brindle {

// a * b / c rounded to the nearest integer, halves away from zero, with the product kept in
// 64 bits so that it never wraps. A zero divisor gives -1 rather than raising: callers that
// scale by a count which may be zero rely on that value. A result that does not fit in 32 bits
// raises "Integer overflow".
std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c);

} // namespace brindle
