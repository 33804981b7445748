// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ProgramArguments.h"

#include <windows.h>

#include <shellapi.h>

#include "common/SystemError.h"
#include "common/WindowsText_win.h"

namespace brindle {

// The runtime splits its narrow command line by the same rules as CommandLineToArgvW, so only
// the characters differ from argv's.
TProgramArguments::TProgramArguments(int, char**)
{
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (arguments == nullptr)
        raiseOSError(::GetLastError(), "CommandLineToArgvW");
    try {
        for (int i = 0; i < count; ++i)
            m_arguments.push_back(utf8FromWide(arguments[i]));
    } catch (...) {
        ::LocalFree(arguments);
        throw;
    }
    ::LocalFree(arguments);
    pointAtArguments();
}

} // namespace brindle
