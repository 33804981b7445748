// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace brindle {

// The platform's "open" operation, one implementation per platform, returning the shell's
// result: above 32 on success, otherwise a code that ShellExecuteError explains.
class IShellLauncher
{
public:
    virtual ~IShellLauncher() = default;
    // Starts a program with its parameters; a target that is not a program is opened as a
    // document, as by openDocument.
    virtual int open(const std::string& target, std::string_view parameters, bool hide) = 0;
    // Hands a web address or a document (any file or folder) to the desktop's opener, never
    // running it, whatever its permissions say.
    virtual int openDocument(const std::string& target, bool hide) = 0;
    // Opens a document (a file) in the platform's editor for its kind, for the user to change it:
    // on Linux the desktop's opener, as openDocument; on Windows WordPad where it is installed,
    // else the program the document's type is associated with.
    virtual int editDocument(const std::string& document) = 0;
};

// What the launchers return on success (any value above 32 means success).
inline constexpr int kShellLaunchSucceeded = 42;

// The result when the program or document, address or parameters are more than the system can
// pass to a program it starts (the platform's "bad length" error number).
inline constexpr int kShellArgumentsTooLong = 24;

// The result when the system has no program that opens web pages and documents (on Linux: no
// xdg-open), which the shell never reports: this program's addition too.
inline constexpr int kNoDocumentOpener = 25;

IShellLauncher& platformShellLauncher();

// Both show a failure to the user (shellFailureText) through the installed IUserMessagePresenter and return;
// nothing is raised and nothing is returned. ShellExecuteBrowser opens a web address or a
// document (IShellLauncher::openDocument) and never runs a program.
void ShellExecuteBrowser(const std::string& target);
void shellExecuteApplication(const std::string& target, std::string_view parameters, bool hide);
// Opens a document for editing (IShellLauncher::editDocument); a failure is shown the same way.
void shellEditDocument(const std::string& document);

// The text for a shell result code; a code without a text of its own gives "No error.". The
// shell's own codes keep their texts; kShellArgumentsTooLong and kNoDocumentOpener are this
// program's additions.
std::string ShellExecuteError(int code);

// What the user reads when opening or starting `target` failed: ShellExecuteError's text, but a
// missing opener names the target and how to get one, since nothing else can be done about it.
std::string shellFailureText(int code, const std::string& target);

} // namespace brindle
