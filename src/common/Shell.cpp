// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/Shell.h"

#include "common/UserMessagePresenter.h"

namespace brindle {

namespace {

void reportFailure(int result, const std::string& target)
{
    // Results above 32 are successes and show nothing. Failures are only shown to the user, never
    // raised.
    if (result <= 32)
        userMessagePresenter().showMessage(shellFailureText(result, target));
}

} // namespace

void ShellExecuteBrowser(const std::string& target)
{
    // Passes hide as false, so whatever opens the target is not hidden.
    reportFailure(platformShellLauncher().openDocument(target, false), target);
}

void shellExecuteApplication(const std::string& target, std::string_view parameters, bool hide)
{
    reportFailure(platformShellLauncher().open(target, parameters, hide), target);
}

void shellEditDocument(const std::string& document)
{
    reportFailure(platformShellLauncher().editDocument(document), document);
}

std::string ShellExecuteError(int code)
{
    switch (code) {
    case 0:
        return "The operating system is out of memory or resources.";
    case 2:
        return "The specified file was not found.";
    case 3:
        return "The specified path was not found.";
    case 5:
        return "The operating system denied access to the specified file.";
    case 8:
        return "There was not enough memory to complete the operation.";
    case 11:
        return "The .exe file is invalid (non-Win32\xC2\xAE .exe or error in .exe image).";
    // This program's own codes, 24 and 25, do not collide with the shell's codes listed in this
    // switch.
    case kShellArgumentsTooLong:
        return "The file name, address or parameters are too long for the system to pass to the program that "
               "opens them.";
    case kNoDocumentOpener:
        return "No program to open web pages and documents was found.";
    case 26:
        return "A sharing violation occurred.";
    case 27:
        return "The file name association is incomplete or invalid.";
    case 28:
        return "The DDE transaction could not be completed because the request timed out.";
    case 29:
        return "The DDE transaction failed.";
    case 30:
        return "The DDE transaction could not be completed because other DDE transactions were being processed.";
    case 31:
        return "There is no application associated with the given file name extension. This error will also be "
               "returned if you attempt to print a file that is not printable.";
    case 32:
        return "The specified dynamic-link library was not found.";
    // Codes such as 1 or 4, and every success code above 32, end up here and read "No error.".
    default:
        return "No error.";
    }
}

// Only the Linux launcher lacks an opener (xdg-open, from Debian's xdg-utils); Windows always has
// its shell.
std::string shellFailureText(int code, const std::string& target)
{
    // Every other code, success included, gets ShellExecuteError's generic text, which does not
    // name the target.
    if (code != kNoDocumentOpener)
        return ShellExecuteError(code);
    // For a target of "notes.txt", the user reads that "notes.txt" could not be opened, along with
    // how to install an opener.
    return "No program to open web pages and documents was found, so \"" + target
        + "\" could not be opened. Install one (xdg-open, in the package xdg-utils: sudo apt install xdg-utils), or "
          "open it yourself.";
}

} // namespace brindle
