// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "common/Types.h"

namespace brindle {

// Windows command-line rules for the arguments after the program name, as CommandLineToArgvW
// applies them, so that a parameter string means the same on every platform:
// - spaces and tabs outside quotes separate arguments; a quoted empty string ("") is an argument;
// - a double quote toggles quoting and is dropped;
// - 2n backslashes before a quote give n backslashes, and the quote toggles quoting;
// - 2n+1 backslashes before a quote give n backslashes and a literal quote;
// - backslashes not before a quote are literal;
// - inside quotes, "" gives one literal quote and quoting goes on (the rule of msvcrt since
//   2008; older runtimes ended the quoting there);
// - an unterminated quote runs to the end of the text.
TDynamicStringArray splitCommandLineArguments(std::string_view parameters);

// One argument written so that splitCommandLineArguments gives it back unchanged: left as it
// is when it is not empty and holds no whitespace or quote, otherwise quoted with its quotes and
// the backslashes before them escaped.
std::string quoteCommandLineArgument(std::string_view argument);

// The text as it must stand between two double quotes for the rules above to give it back
// unchanged: its quotes escaped, and the backslashes before a quote, or at its end (before the
// closing quote), doubled.
std::string escapeInsideQuotes(std::string_view text);

} // namespace brindle
