// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/InstalledFiles.h"

#include <iterator>
#include <string_view>

#include <windows.h>

#include "common/SystemError.h"
#include "common/WideString.h"
#include "window/FileAddress.h"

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
