// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace brindle {

// Code pages the conversion knows. The program's 8-bit strings are UTF-8 on every system, so
// both mean UTF-8: Windows' own 8-bit ANSI code page (1252 and the like) would lose every
// character outside it, whatever the system's settings, so texts are never converted to it.
// Callers pass kCodePageUtf8.
inline constexpr unsigned int kCodePageAnsi = 0;
inline constexpr unsigned int kCodePageUtf8 = 65001;

// UTF-16 to UTF-8, with composite characters turned into precomposed ones (Unicode NFC: "e"
// and a combining acute accent become "é"), so that a tag exported in decomposed form matches
// the same word typed precomposed. A lone surrogate, which has no UTF-8 form, becomes the
// default character '?'. Any other code page raises an EBrindleError.
std::string WideStringToString(std::u16string_view text, unsigned int codePage);

// UTF-16 to UTF-8 with every character as it came, composite ones too: for a password, whose
// stored hash may have been made from either form. Lone surrogates become '?'.
std::string utf16ToUtf8AsTyped(std::u16string_view text);

// The UTF-8 text in Unicode NFC, as WideStringToString gives it: "e" and a combining acute accent
// become "é". Text that is not valid UTF-8 comes back unchanged.
std::string precomposedUtf8(std::string_view text);

// The text under full Unicode case folding (CaseFolding.txt's common and full mappings, as
// utf8proc has them), so that "Straße" and "STRASSE" fold alike; bytes that are not UTF-8 are
// kept as they are. For keys that texts are found under, never shown.
std::string caseFoldedUtf8(std::string_view text);

// UTF-8 to UTF-16, for texts handed to the notes client's automation object. A byte that is not
// part of valid UTF-8 becomes U+FFFD. The same code pages as above.
std::u16string StringToWideString(std::string_view text, unsigned int codePage);

} // namespace brindle
