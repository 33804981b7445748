// SPDX-License-Identifier: GPL-3.0-or-later
#include "evernote/AppPathsRegistry_win.h"

#include <windows.h>

#include "common/BrindleError.h"
#include "common/WideString.h"
#include "evernote/WindowsMessage_win.h"

namespace brindle {

std::string readMachineDefaultValue(const std::string& keyPath)
{
    const std::u16string key = StringToWideString(keyPath, kCodePageAnsi);
    const auto read = [&](void* data, DWORD* size) {
        return RegGetValueW(HKEY_LOCAL_MACHINE, reinterpret_cast<const wchar_t*>(key.c_str()), nullptr, RRF_RT_REG_SZ,
                            nullptr, data, size);
    };
    LSTATUS status;
    std::u16string value;
    // The first call asks the size in bytes and the second reads the value; a value that grew
    // between them gives ERROR_MORE_DATA and the loop sizes again.
    do {
        DWORD size = 0;
        status = read(nullptr, &size);
        if (status != ERROR_SUCCESS)
            break;
        // One spare char16_t gives room for a terminator: a size of 10 bytes gives 6 characters,
        // 12 bytes.
        value.resize(size / sizeof(char16_t) + 1);
        size = static_cast<DWORD>(value.size() * sizeof(char16_t));
        status = read(value.data(), &size);
        if (status == ERROR_SUCCESS)
            value.resize(size / sizeof(char16_t));
    } while (status == ERROR_MORE_DATA);
    if (status != ERROR_SUCCESS)
        throw EBrindleError("readMachineDefaultValue",
                            "The default value of the key HKEY_LOCAL_MACHINE\\" + keyPath
                                + " cannot be read: " + windowsMessageText(static_cast<unsigned long>(status)));
    // The size read counts the terminating nulls, so they are cut off before converting.
    while (!value.empty() && value.back() == u'\0')
        value.pop_back();
    return WideStringToString(value, kCodePageAnsi);
}

} // namespace brindle
