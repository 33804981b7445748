// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brindle {

// A decoded code point and the number of bytes it came from. A byte that does not start a
// valid UTF-8 sequence (stray continuation, overlong form, surrogate, truncated sequence)
// decodes on its own to kInvalidByteBase + byte, above the Unicode range: callers can keep
// broken text as its bytes instead of failing on it.
struct TUtf8CodePoint
{
    char32_t value;
    std::size_t length;
};

inline constexpr char32_t kInvalidByteBase = 0x110000;

TUtf8CodePoint decodeUtf8At(std::string_view text, std::size_t at);

// Appends the UTF-8 form of a code point; an invalid-byte value is appended as that byte.
void appendUtf8(std::string& out, char32_t codePoint);

} // namespace brindle
