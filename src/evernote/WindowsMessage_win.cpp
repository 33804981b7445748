// SPDX-License-Identifier: GPL-3.0-or-later
#include "evernote/WindowsMessage_win.h"

#include <windows.h>

#include <cstdio>

#include "common/WideString.h"

namespace brindle {

std::string windowsMessageText(unsigned long code)
{
    wchar_t* buffer = nullptr;
    // FormatMessageW allocates the buffer itself and writes its address through the pointer passed
    // as the buffer argument; when it finds no text it returns zero, so the text stays empty and
    // the hex form is used.
    const DWORD length
        = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::u16string text(reinterpret_cast<const char16_t*>(buffer), length);
    LocalFree(buffer);
    // The system's texts end with a line break, sometimes after a space; both are dropped.
    while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' '))
        text.pop_back();
    if (!text.empty())
        return WideStringToString(text, kCodePageAnsi);
    char named[32];
    std::snprintf(named, sizeof named, "Error 0x%08lX", code);
    return named;
}

} // namespace brindle
