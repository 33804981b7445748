// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>
#include <optional>
#include <string>

#include <windows.h>

#include <shellapi.h>

#include "common/AppPathsRegistry.h"
#include "common/Shell.h"
#include "common/WindowsText_win.h"

namespace brindle {

namespace {

constexpr const char* kWordPadAppPath = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\wordpad.exe";

// A verb of the shell, in the current folder, with no owner window: a launch never waits for the
// launched program. The parameters are one command line, already quoted by the Windows rules
// (ShellArguments.h); ShellExecute hands it over as it stands.
int shellExecute(const wchar_t* verb, const std::string& target, std::string_view parameters, bool hide)
{
    const std::wstring wideParameters = wideFromUtf8(parameters);
    const HINSTANCE result = ::ShellExecuteW(nullptr, verb, wideFromUtf8(target).c_str(),
                                             wideParameters.empty() ? nullptr : wideParameters.c_str(), nullptr,
                                             hide ? SW_HIDE : SW_SHOWNORMAL);
    // ShellExecute returns a code, not a handle, in the form of a handle: 32 or below is a failure.
    return static_cast<int>(reinterpret_cast<std::intptr_t>(result));
}

std::string unquoted(const std::string& path)
{
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
        return path.substr(1, path.size() - 2);
    return path;
}

// WordPad where its App Paths entry names a program that is there: recent Windows 11 releases
// no longer have it. The entry's value is quoted and holds %ProgramFiles%, which the registry
// read expands.
std::optional<std::string> wordPadProgram()
{
    const std::optional<std::string> registered = findAppPathInRegistry(kWordPadAppPath);
    if (!registered)
        return std::nullopt;
    const std::string program = unquoted(*registered);
    const DWORD attributes
        = program.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(wideFromUtf8(program).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return std::nullopt;
    return program;
}

class WindowsShellLauncher : public IShellLauncher
{
public:
    int open(const std::string& target, std::string_view parameters, bool hide) override
    {
        return shellExecute(L"open", target, parameters, hide);
    }

    // The shell chooses what opens the target by its kind; a program named here would run, so
    // callers hand it addresses and documents only.
    int openDocument(const std::string& target, bool hide) override { return shellExecute(L"open", target, {}, hide); }

    // Without WordPad the document's own kind decides: the program its type has for editing,
    // else the one for opening (an .rtf file's association often has no "edit" verb).
    int editDocument(const std::string& document) override
    {
        if (const std::optional<std::string> wordPad = wordPadProgram())
            return shellExecute(L"open", *wordPad, "\"" + document + "\"", false);
        const int edited = shellExecute(L"edit", document, {}, false);
        return edited == SE_ERR_NOASSOC ? shellExecute(L"open", document, {}, false) : edited;
    }
};

} // namespace

IShellLauncher& platformShellLauncher()
{
    static WindowsShellLauncher launcher;
    return launcher;
}

} // namespace brindle
