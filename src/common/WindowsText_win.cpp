// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/WindowsText_win.h"

#include <cstdio>
#include <limits>

#include <windows.h>

#include "common/BrindleError.h"

namespace brindle {

namespace {

// The conversions take an int length: a longer text is no path, name or message.
int checkedLength(std::size_t length, std::string_view routine)
{
    // Without this check, the cast to int below could make a huge length negative or wrong.
    if (length > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw EBrindleError(routine, "The text is too long to pass to the system.");
    return static_cast<int>(length);
}

} // namespace

std::wstring wideFromUtf8(std::string_view text)
{
    constexpr std::string_view routine = "wideFromUtf8";
    // An empty text is not converted, since the system call treats a zero length as an error and
    // would return 0, which reads as failure here.
    if (text.empty())
        return {};
    const int length = checkedLength(text.size(), routine);
    // The first call, with no buffer, only counts the UTF-16 units needed; the length is passed
    // explicitly, so no terminating NUL is counted or written.
    const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
    // MB_ERR_INVALID_CHARS makes invalid bytes fail the call instead of turning them into U+FFFD.
    if (size == 0)
        throw EBrindleError(routine, "The text \"" + std::string(text) + "\" is not UTF-8.");
    // The buffer holds exactly the counted units for the second, writing call.
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(), size);
    return wide;
}

std::string utf8FromWide(std::wstring_view text)
{
    constexpr std::string_view routine = "utf8FromWide";
    if (text.empty())
        return {};
    const int length = checkedLength(text.size(), routine);
    // The same two passes as in wideFromUtf8: count, then write into a buffer of that size.
    const int size
        = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (size == 0)
        throw EBrindleError(routine, "A text from the system holds a lone UTF-16 surrogate, which UTF-8 cannot hold.");
    std::string narrow(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, narrow.data(), size, nullptr, nullptr);
    return narrow;
}

std::string windowsMessageText(unsigned long code)
{
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
    // through the pointer passed in; LocalFree releases it.
    wchar_t* buffer = nullptr;
    const DWORD length
        = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // On failure the buffer stays null and the length is 0, so the text is empty and the fallback
    // below is used.
    std::wstring text(buffer != nullptr ? buffer : L"", length);
    ::LocalFree(buffer);
    // The system's texts end in "\r\n", sometimes after a space.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    if (!text.empty())
        return utf8FromWide(text);
    char named[32];
    // %08lX pads to eight hex digits, so code 5 reads "Error 0x00000005"; the longest result takes
    // 17 bytes of the 32.
    std::snprintf(named, sizeof named, "Error 0x%08lX", code);
    return named;
}

} // namespace brindle
