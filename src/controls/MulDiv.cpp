// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/MulDiv.h"

#include "common/CheckedMath.h"

namespace brindle {

std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c)
{
    if (c == 0)
        return -1;
    // |a * b| <= 2^62 and |c| <= 2^31, so the magnitudes and the rounding sum fit in 64 bits.
    const std::int64_t product = std::int64_t{a} * std::int64_t{b};
    const bool negative = (product < 0) != (c < 0);
    const std::uint64_t magnitude
        = product < 0 ? 0 - static_cast<std::uint64_t>(product) : static_cast<std::uint64_t>(product);
    const std::uint64_t divisor
        = c < 0 ? 0 - static_cast<std::uint64_t>(std::int64_t{c}) : static_cast<std::uint64_t>(c);
    const std::uint64_t rounded = (magnitude + divisor / 2) / divisor;
    const std::int64_t result = negative ? -static_cast<std::int64_t>(rounded) : static_cast<std::int64_t>(rounded);
    return checkedInt32(result);
}

} // namespace brindle
