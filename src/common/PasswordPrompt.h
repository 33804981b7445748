// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

namespace brindle {

// Reads a password for a command line, never from an argument, where other users could see
// it in the process list. With `fromStandardInput` the first line of standard input is the
// password (for scripts); otherwise the prompt goes to standard error and the password is
// typed on the terminal without echo. Raises an EBrindleError when there is no terminal to
// ask on, the input ends before a line was read, or the line is longer than
// kMaxPasswordLength bytes. The line end is not part of the password.
inline constexpr std::size_t kMaxPasswordLength = 1024;
std::string readPassword(const std::string& prompt, bool fromStandardInput);

} // namespace brindle
