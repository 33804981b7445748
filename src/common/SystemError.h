// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brindle {

// The platform's text for an errno value ("No such file or directory").
std::string systemErrorText(int errnum);

// The platform's OS error for a failed system call: "System Error.  Code: <code>.\r\n<description>",
// or "A call to an OS function failed" when the call left no error code.
[[noreturn]] void raiseOSError(std::uint32_t code, std::string_view description);

} // namespace brindle
