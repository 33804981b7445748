// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>
#include <vector>

#include <windows.h>

#include <shlobj.h>

#include "common/BrindleError.h"
#include "common/PlatformFolders.h"
#include "common/SystemError.h"
#include "common/WindowsText_win.h"

namespace brindle::platform {

// GetModuleFileName cuts a long path to the buffer and says so only through the length it
// returns, so the buffer grows until the path fits.
std::string modulePath()
{
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            raiseOSError(::GetLastError(), "GetModuleFileName");
        if (length < buffer.size())
            return utf8FromWide(std::wstring_view(buffer.data(), length));
        buffer.resize(buffer.size() * 2);
    }
}

// The shell's roaming application-data folder, with its trailing backslash; empty when the
// shell cannot name it (the root then lies at the top of the current drive).
std::string appDataFolder()
{
    wchar_t folder[MAX_PATH] = {};
    if (::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK)
        return {};
    return utf8FromWide(folder) + kFolderSeparator;
}

} // namespace brindle::platform
