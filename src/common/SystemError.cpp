// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/SystemError.h"

#include <system_error>

#include "common/BrindleError.h"

namespace brindle {

// Uses the standard generic error category, which reads the value as an errno code.
std::string systemErrorText(int errnum)
{
    return std::generic_category().message(errnum);
}

void raiseOSError(std::uint32_t code, std::string_view description)
{
    // Code 0 means the call left no code; otherwise code 5 with "x" gives "System Error.  Code:
    // 5." then CRLF and "x".
    if (code == 0)
        throw EBrindleError("A call to an OS function failed");
    std::string text = "System Error.  Code: " + std::to_string(code) + ".\r\n";
    text += description;
    throw EBrindleError(text);
}

} // namespace brindle
