// SPDX-License-Identifier: GPL-3.0-or-later
// Stands in for the notes client's command-line tool: writes its command line, exactly as the
// process received it, as UTF-8 to the file that the environment names.
#include <windows.h>

#include <string>

#include "TestAccount.h"

int main()
{
    wchar_t recordPath[MAX_PATH];
    const DWORD pathLength
        = GetEnvironmentVariableW(brindle::testserver::kCommandLineRecordVariable, recordPath, MAX_PATH);
    if (pathLength == 0 || pathLength >= MAX_PATH)
        return 2;
    const wchar_t* commandLine = GetCommandLineW();
    const int size = WideCharToMultiByte(CP_UTF8, 0, commandLine, -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, commandLine, -1, text.data(), size, nullptr, nullptr);
    text.pop_back();
    // Written under another name and renamed, so that a reader never sees half a line.
    const std::wstring partial = std::wstring(recordPath) + L".part";
    const HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 3;
    DWORD written = 0;
    const BOOL wrote = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    return wrote && MoveFileExW(partial.c_str(), recordPath, MOVEFILE_REPLACE_EXISTING) ? 0 : 4;
}
