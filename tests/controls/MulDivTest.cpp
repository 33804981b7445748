// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "RaisedMessage.h"
#include "controls/MulDiv.h"

namespace brindle {
namespace {

// Checks MulDiv, which multiplies two 32-bit integers and divides by a third, rounding halves away
// from zero: 1 * 1 / 2 gives 1, -1 * 1 / 2 gives -1 and 7 * 1 / -2 gives -4. Products wider than
// 32 bits, such as INT32_MAX squared, still divide to the exact result. A zero divisor yields -1,
// and a quotient outside the 32-bit range raises "Integer overflow".
TEST(MulDiv, RoundsHalvesAwayFromZeroWithoutIntermediateOverflow)
{
    struct Case
    {
        std::int32_t a, b, c, expected;
    };
    const std::vector<Case> cases{
        {10, 10, 3, 33},
        {1, 1, 3, 0},
        {2, 1, 3, 1},
        {1, 1, 2, 1},
        {-1, 1, 2, -1},
        {3, 1, -2, -2},
        {-3, -1, -2, -2},
        {7, 1, -2, -4},
        {1, 32, 76, 0},
        {2, 32, 76, 1},
        {75, 32, 76, 32},
        {1, -255, 75, -3},
        {1, -127, 75, -2},
        {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
        {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
        {INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX},
        {INT32_MAX, 2, 4, 1073741824},
        // A zero divisor gives -1 whatever the product.
        {5, 3, 0, -1},
        {0, 0, 0, -1},
        {INT32_MIN, INT32_MIN, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

TEST(MulDiv, RaisesWhenTheResultDoesNotFit)
{
    // INT32_MAX * 2 does not fit, and neither does INT32_MIN * -1 or INT32_MIN / -1. Both of the
    // latter give 2147483648, one above INT32_MAX.
    EXPECT_EQ(raisedMessage([] { MulDiv(INT32_MAX, 2, 1); }), "Integer overflow");
    EXPECT_EQ(raisedMessage([] { MulDiv(INT32_MIN, -1, 1); }), "Integer overflow");
    EXPECT_EQ(raisedMessage([] { MulDiv(INT32_MIN, 1, -1); }), "Integer overflow");
}

} // namespace
} // namespace brindle
