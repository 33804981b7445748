// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brindle {

// Strings are std::string holding UTF-8 bytes: this platform's "ANSI code page". Every byte
// rule (trimming codes <= 32, byte equality, ASCII case folding) applies to those bytes.
using TDynamicStringArray = std::vector<std::string>;
using TDynamicIntegerArray = std::vector<std::int32_t>;
using TDynamicCharArray = std::vector<char>;

// A 32-bit colour reference: blue, green and red bytes from high to low below a zero top byte.
using TColor = std::uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clWhite = 0xFFFFFF;

} // namespace brindle
