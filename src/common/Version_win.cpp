// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/Version.h"

#include <vector>

#include <windows.h>

#include "common/AppFolders.h"
#include "common/BrindleError.h"
#include "common/WindowsText_win.h"

namespace brindle {

namespace {

[[noreturn]] void raiseNoVersion(const std::string& fileName)
{
    throw EBrindleError("getEXEVersionInfoAsString", "The file \"" + fileName + "\" carries no version information.");
}

} // namespace

// The file version of the file's version resource (the executable's own is made by the build
// from the project's version): the high and low halves of its most, then least significant word.
std::string getEXEVersionInfoAsString(const std::string& fileName)
{
    const std::string file = fileName.empty() ? GetModulePathName() : fileName;
    const std::wstring wideFile = wideFromUtf8(file);
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(wideFile.c_str(), &ignored);
    std::vector<char> data(size);
    void* fixed = nullptr;
    UINT fixedSize = 0;
    if (size == 0 || !::GetFileVersionInfoW(wideFile.c_str(), 0, size, data.data())
        || !::VerQueryValueW(data.data(), L"\\", &fixed, &fixedSize) || fixedSize < sizeof(VS_FIXEDFILEINFO))
        raiseNoVersion(file);
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
    return std::to_string(HIWORD(info->dwFileVersionMS)) + '.' + std::to_string(LOWORD(info->dwFileVersionMS)) + '.'
        + std::to_string(HIWORD(info->dwFileVersionLS)) + '.' + std::to_string(LOWORD(info->dwFileVersionLS));
}

} // namespace brindle
