// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "common/BrindleError.h"

namespace brindle {

// 32-bit integer arithmetic that raises instead of wrapping, as the program's integer
// arithmetic must trap an overflow rather than give a wrong result.
[[noreturn]] inline void raiseIntegerOverflow()
{
    throw EBrindleError("Integer overflow");
}

// The platform's range error: a value outside the range its type or its setting allows.
[[noreturn]] inline void raiseRangeError()
{
    throw EBrindleError("Range check error");
}

// The platform's integer division error.
[[noreturn]] inline void raiseDivisionByZero()
{
    throw EBrindleError("Division by zero");
}

inline std::int32_t checkedAdd(std::int32_t a, std::int32_t b)
{
    std::int32_t r;
    if (__builtin_add_overflow(a, b, &r))
        raiseIntegerOverflow();
    return r;
}

inline std::int32_t checkedSub(std::int32_t a, std::int32_t b)
{
    std::int32_t r;
    if (__builtin_sub_overflow(a, b, &r))
        raiseIntegerOverflow();
    return r;
}

inline std::int32_t checkedMul(std::int32_t a, std::int32_t b)
{
    std::int32_t r;
    if (__builtin_mul_overflow(a, b, &r))
        raiseIntegerOverflow();
    return r;
}

// Integer division truncating towards zero; a zero divisor raises instead of trapping.
inline std::int32_t checkedDiv(std::int32_t a, std::int32_t b)
{
    if (b == 0)
        raiseDivisionByZero();
    if (b == -1)
        return checkedSub(0, a);
    return a / b;
}

// Narrows a wider integer (a size, a 64-bit sum) to 32 bits, raising when it does not fit.
template <typename T>
std::int32_t checkedInt32(T value)
{
    std::int32_t r;
    if (__builtin_add_overflow(value, 0, &r))
        raiseIntegerOverflow();
    return r;
}

} // namespace brindle
