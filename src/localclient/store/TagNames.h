// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace brindle {

// Tag names are shown one per line and handed to other programs as one argument, so a name
// may hold no control character: none of U+0000-U+001F, U+007F-U+009F, and neither the line
// nor the paragraph separator (U+2028, U+2029). Bytes are read as UTF-8; other bytes pass.
bool holdsControlCharacter(std::string_view name);

// The name with each such character written as an escape (\n, \t, \r, \xHH, \uHHHH), and a
// backslash as two, so that it fits on one line and can be told apart from a name without them.
std::string visibleTagName(std::string_view name);

// A name made from outside text that is not a tag (a notebook named after its file): each
// control character written as visibleTagName writes it, each byte that is not UTF-8 as U+FFFD,
// and the rest precomposed, so that the name shows on one line and as the text it was meant to be.
std::string cleanedName(std::string_view name);

// The key a tag is stored and found under: its name precomposed (Unicode NFC, as the search
// program hands names over) and under full case folding, so that "Café" finds a tag imported as
// "CAFE" and a combining accent, and "STRASSE" finds "Straße".
std::string tagFoldKey(std::string_view name);

} // namespace brindle
