#pragma once

#include <string>
#include <string_view>

namespace brindle {

// The platform's "open" operation, one implementation per platform. It starts a program with
// its parameters, or hands a web address or a document to the desktop's opener, and returns
// the shell's result: above 32 on success, otherwise a code that ShellExecuteError explains.
class IShellLauncher
{
public:
    virtual ~IShellLauncher() = default;
    virtual int open(const std::string& target, std::string_view parameters, bool hide) = 0;
};

// What the launchers return on success (any value above 32 means success).
inline constexpr int kShellLaunchSucceeded = 42;

IShellLauncher& platformShellLauncher();

// Both show a failure to the user through the installed IUserMessagePresenter and return;
// nothing is raised and nothing is returned.
void ShellExecuteBrowser(const std::string& target);
void shellExecuteApplication(const std::string& target, std::string_view parameters, bool hide);

// The text for a shell result code; a code without a text of its own gives "No error.".
std::string ShellExecuteError(int code);

} // namespace brindle
