// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/DebugOutput.h"

#include <string>

#include <windows.h>

namespace brindle {

void writeDebugLine(std::string_view line)
{
    // OutputDebugString takes a zero-terminated text: a zero inside the line would cut it there.
    std::string text(line);
    for (char& c : text)
        if (c == '\0')
            c = ' ';
    ::OutputDebugStringA(text.c_str());
}

} // namespace brindle
