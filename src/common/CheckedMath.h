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

// A value outside the range its destination accepts (a negative count or interval), raised
// where the value would otherwise be taken modulo the destination's range.
[[noreturn]] inline void raiseRangeCheckError()
{
    throw EBrindleError("Range check error");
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
