// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/InstalledFiles.h"

#include <iterator>
#include <string_view>

#include <windows.h>

#include "common/SystemError.h"
#include "common/WideString.h"

namespace brindle {

namespace {

// On Windows the window is linked into brindle.exe, and everything it ships lies in folders
// beside the executable, in a build folder and in the zip file alike.
std::string programFolder()
{
    wchar_t path[MAX_PATH * 4];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    if (length == 0 || length >= std::size(path))
        raiseOSError(::GetLastError(), "Cannot find the program's own file");
    std::string folder = utf16ToUtf8AsTyped(std::u16string_view(reinterpret_cast<const char16_t*>(path), length));
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

// A file's address, file:///C:/folder/file: backslashes become slashes, and every byte other
// than letters, digits and "/:-._~" is percent-encoded, so that a blank or a '#' in a folder name
// survives as part of the path.
std::string fileAddress(const std::string& path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string address = "file:///";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || std::string_view("/:-._~").find(c) != std::string_view::npos;
        if (c == '\\') {
            address.push_back('/');
        } else if (plain) {
            address.push_back(c);
        } else {
            address.push_back('%');
            address.push_back(kHex[byte >> 4]);
            address.push_back(kHex[byte & 0xF]);
        }
    }
    return address;
}

} // namespace

std::string helpDefaultsFolder()
{
    return programFolder() + "help\\";
}

std::string defaultTutorialAddress()
{
    return fileAddress(programFolder() + "tutorial\\index.html");
}

} // namespace brindle
