// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace brindle {

// The upper case of the lower case of a code point, by the platform's Unicode case tables;
// a code point without case comes back unchanged.
char32_t platformUpperOfLower(char32_t c);

} // namespace brindle
