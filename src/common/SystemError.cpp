// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/SystemError.h"

#include <string.h>

#include "common/BrindleError.h"

namespace brindle {

std::string systemErrorText(int errnum)
{
    char buffer[256];
    // The GNU strerror_r returns the text, which may or may not be in `buffer`.
    return ::strerror_r(errnum, buffer, sizeof buffer);
}

void raiseOSError(std::uint32_t code, std::string_view description)
{
    if (code == 0)
        throw EBrindleError("A call to an OS function failed");
    std::string text = "System Error.  Code: " + std::to_string(code) + ".\r\n";
    text += description;
    throw EBrindleError(text);
}

} // namespace brindle
