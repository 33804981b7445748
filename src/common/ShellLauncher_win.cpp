// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>
#include <string>

#include <windows.h>

#include <shellapi.h>

#include "common/Shell.h"

namespace brindle {

namespace {

// The shell's "open" verb, in the current folder, with no owner window: the program has no
// window in this build, and a launch never waits for the launched program. The parameters are
// one command line, already quoted by the Windows rules (ShellArguments.h); ShellExecute hands
// it over as it stands.
int shellOpen(const std::string& target, const char* parameters, bool hide)
{
    const HINSTANCE result
        = ::ShellExecuteA(nullptr, "open", target.c_str(), parameters, nullptr, hide ? SW_HIDE : SW_SHOWNORMAL);
    // ShellExecute returns a code, not a handle, in the form of a handle: 32 or below is a failure.
    return static_cast<int>(reinterpret_cast<std::intptr_t>(result));
}

class WindowsShellLauncher : public IShellLauncher
{
public:
    int open(const std::string& target, std::string_view parameters, bool hide) override
    {
        const std::string text(parameters);
        return shellOpen(target, text.empty() ? nullptr : text.c_str(), hide);
    }

    // The shell chooses what opens the target by its kind; a program named here would run, so
    // callers hand it addresses and documents only.
    int openDocument(const std::string& target, bool hide) override { return shellOpen(target, nullptr, hide); }
};

} // namespace

IShellLauncher& platformShellLauncher()
{
    static WindowsShellLauncher launcher;
    return launcher;
}

} // namespace brindle
