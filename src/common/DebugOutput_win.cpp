// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/DebugOutput.h"

#include <string>

#include <windows.h>

#include "common/Utf8.h"
#include "common/WindowsText_win.h"

namespace brindle {

void writeDebugLine(std::string_view line)
{
    // OutputDebugString takes a zero-terminated text: a zero inside the line would cut it there.
    // Bytes that are not UTF-8 (a broken name) would refuse to convert; they become '?', since a
    // debug line must not raise.
    std::string text(line);
    for (std::size_t at = 0; at < text.size();) {
        const TUtf8CodePoint point = decodeUtf8At(text, at);
        if (text[at] == '\0')
            text[at] = ' ';
        else if (point.value >= kInvalidByteBase)
            text[at] = '?';
        at += point.length;
    }
    ::OutputDebugStringW(wideFromUtf8(text).c_str());
}

} // namespace brindle
