// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// The program's strings hold UTF-8 on every system. The Windows API's narrow (...A) calls read
// and write text in the process's ANSI code page instead, which holds few of the world's
// characters (1252 has no Cyrillic, no CJK, no emoji) and is UTF-8 only where the system
// honours the program's manifest: so every call at the system's boundary is a wide (...W) one,
// and its text is converted here.
namespace brindle {

// UTF-8 to UTF-16. Bytes that are not UTF-8 name nothing the system could find: they raise an
// EBrindleError that shows the text.
std::wstring wideFromUtf8(std::string_view text);

// UTF-16 to UTF-8. A lone surrogate, which has no UTF-8 form, raises an EBrindleError.
std::string utf8FromWide(std::wstring_view text);

// The system's text for a Windows error code or HRESULT, without its closing line break; a
// code the system has no text for reads "Error 0x8007000E".
std::string windowsMessageText(unsigned long code);

} // namespace brindle
