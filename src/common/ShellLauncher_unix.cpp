// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "common/Shell.h"
#include "common/ShellArguments.h"
#include "common/TextHelpers.h"

namespace brindle {

namespace {

constexpr int kFileNotFound = 2;
constexpr int kNoAssociation = 31;

// exec and fork failures in terms of the shell's result codes.
int shellResultFor(int errnum)
{
    switch (errnum) {
    case ENOENT:
        return 2;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
        return 3;
    case EACCES:
    case EPERM:
    case EISDIR:
        return 5;
    case ENOMEM:
        return 8;
    case E2BIG:
        return kShellArgumentsTooLong;
    case ENOEXEC:
    case ELIBBAD:
        return 11;
    case ETXTBSY:
        return 26;
    case ELIBACC:
        return 32;
    default:
        // EAGAIN, EMFILE and the like: the system ran out of something.
        return 0;
    }
}

// An address the opener handles: a scheme and ':' ("https://...", "mailto:...", "tel:..."). The
// scheme is a letter followed by letters, digits, '+', '-' or '.'; a single letter is a Windows
// drive ("C:\\..."), not a scheme.
bool isAddress(std::string_view target)
{
    const std::size_t colon = target.find(':');
    if (colon == std::string_view::npos || colon < 2)
        return false;
    auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto isSchemeChar
        = [&isAlpha](char c) { return isAlpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; };
    const std::string_view scheme = target.substr(0, colon);
    return isAlpha(scheme.front()) && std::all_of(scheme.begin(), scheme.end(), isSchemeChar);
}

bool isExecutableFile(const std::string& path)
{
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool exists(const std::string& path)
{
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0;
}

// The first executable file called `name` in the folders of $PATH (an empty entry is the
// current folder), or empty.
std::string findInPath(std::string_view name)
{
    const char* path = std::getenv("PATH");
    std::string found;
    forEachPiece(path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin", ':', true, [&](std::string_view folder) {
        std::string candidate = std::string(folder.empty() ? "." : folder) + '/' + std::string(name);
        if (found.empty() && isExecutableFile(candidate))
            found = std::move(candidate);
    });
    return found;
}

// What a started process tells its starter through the close-on-exec report pipe.
struct TChildReport
{
    enum : int
    {
        execFailed, // value: the errno of exec (or of the fork or setsid before it)
        exited, // value: the wait status of the program, which a watcher waited for
    } kind;
    int value;
};

// Runs between fork and exec, like everything below that the children run, so these may only
// make async-signal-safe calls and touch memory prepared before the fork.
void report(int reportPipe, TChildReport message)
{
    [[maybe_unused]] const ssize_t ignored = write(reportPipe, &message, sizeof message);
}

[[noreturn]] void reportAndExit(int reportPipe)
{
    report(reportPipe, {TChildReport::execFailed, errno});
    _exit(127);
}

[[noreturn]] void execInChild(const char* program, char* const* argv, int nullDevice, int reportPipe)
{
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Ignored signals stay ignored across exec; the program starts with the defaults.
    signal(SIGPIPE, SIG_DFL);
    signal(SIGXFSZ, SIG_DFL);
    if (nullDevice >= 0) {
        dup2(nullDevice, STDIN_FILENO);
        dup2(nullDevice, STDOUT_FILENO);
        dup2(nullDevice, STDERR_FILENO);
    }
    execve(program, argv, environ);
    reportAndExit(reportPipe);
}

// A watcher starts the program as its own child, waits for it and reports how it ended. Our
// starter may have stopped listening by then; the report then goes nowhere.
[[noreturn]] void watchInChild(const char* program, char* const* argv, int nullDevice, int reportPipe)
{
    signal(SIGPIPE, SIG_IGN);
    const pid_t watched = _Fork();
    if (watched < 0)
        reportAndExit(reportPipe);
    if (watched == 0)
        execInChild(program, argv, nullDevice, reportPipe);
    int status = 0;
    while (waitpid(watched, &status, 0) < 0 && errno == EINTR)
        continue;
    report(reportPipe, {TChildReport::exited, status});
    _exit(0);
}

// How long a launch waits to learn whether a watched program failed. The desktop's opener
// fails within a moment when nothing can open the target, but may also run the application
// it found to its end; one still running after this long is taken to have succeeded.
constexpr int kWatchMilliseconds = 2000;

// The report, if one arrives in time (waiting without limit when `timeoutMs` is negative).
// Nothing when the pipe ends without one (exec succeeded) or the time runs out.
std::optional<TChildReport> awaitReport(int reportPipe, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int wait = -1;
        if (timeoutMs >= 0) {
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            wait = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
        }
        pollfd ready = {reportPipe, POLLIN, 0};
        const int polled = ::poll(&ready, 1, wait);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return std::nullopt;
        TChildReport message{};
        const ssize_t received = ::read(reportPipe, &message, sizeof message);
        if (received < 0 && errno == EINTR)
            continue;
        return received == static_cast<ssize_t>(sizeof message) ? std::optional(message) : std::nullopt;
    }
}

// The desktop opener's exit codes in terms of the shell's results: 2 is its "file not found";
// anything else (3 "no method available", 4 "the action failed") means nothing could open it.
int openerResult(int waitStatus)
{
    if (WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0)
        return kShellLaunchSucceeded;
    if (WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 2)
        return kFileNotFound;
    return kNoAssociation;
}

// Starts `program` in a new session as a grandchild that init adopts, so it outlives us and
// never becomes our zombie; the middle child is reaped at once. exec failures come back
// through a close-on-exec pipe: end of file means exec succeeded. With `watch`, the grandchild
// is a watcher that runs the program and reports its exit, waited for up to kWatchMilliseconds.
// The program's stdin, stdout and stderr are ours, or /dev/null when `hide` is set (a detached
// program has no window for us to hide, so hiding means keeping its output off our terminal).
int spawnDetached(const std::string& program, const TDynamicStringArray& arguments, bool hide, bool watch)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const int nullDevice = hide ? ::open("/dev/null", O_RDWR | O_CLOEXEC) : -1;
    if (hide && nullDevice < 0)
        return shellResultFor(errno);
    int reportPipe[2];
    if (::pipe2(reportPipe, O_CLOEXEC) != 0) {
        const int errnum = errno;
        if (nullDevice >= 0)
            ::close(nullDevice);
        return shellResultFor(errnum);
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(reportPipe[0]);
        if (::setsid() < 0)
            reportAndExit(reportPipe[1]);
        // _Fork, unlike fork, is async-signal-safe: it runs no atfork handlers here.
        const pid_t grandchild = ::_Fork();
        if (grandchild < 0)
            reportAndExit(reportPipe[1]);
        if (grandchild > 0)
            _exit(0);
        if (watch)
            watchInChild(program.c_str(), argv.data(), nullDevice, reportPipe[1]);
        execInChild(program.c_str(), argv.data(), nullDevice, reportPipe[1]);
    }
    const int forkErrno = errno;
    ::close(reportPipe[1]);
    if (nullDevice >= 0)
        ::close(nullDevice);
    if (child < 0) {
        ::close(reportPipe[0]);
        return shellResultFor(forkErrno);
    }
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR)
        continue;
    const std::optional<TChildReport> message = awaitReport(reportPipe[0], watch ? kWatchMilliseconds : -1);
    ::close(reportPipe[0]);
    if (!message)
        return kShellLaunchSucceeded;
    return message->kind == TChildReport::execFailed ? shellResultFor(message->value) : openerResult(message->value);
}

// Web addresses, documents and folders go to the desktop's opener, which is watched: when it
// finds nothing to open the target with, the user is told so.
int openWithOpener(const std::string& target, bool hide)
{
    const std::string opener = findInPath("xdg-open");
    if (opener.empty())
        return kNoDocumentOpener;
    return spawnDetached(opener, {opener, target}, hide, true);
}

// A document goes to the opener by its absolute path, which begins with '/': a file called
// "--help" in the current folder is then a file to the opener, not one of its options.
int openDocumentFile(const std::string& path, bool hide)
{
    std::error_code error;
    const std::string absolute = std::filesystem::absolute(path, error).string();
    struct stat info = {};
    if (error || ::stat(absolute.c_str(), &info) != 0)
        return shellResultFor(error ? error.value() : errno);
    return openWithOpener(absolute, hide);
}

std::string unquoted(const std::string& target)
{
    if (target.size() >= 2 && target.front() == '"' && target.back() == '"')
        return target.substr(1, target.size() - 2);
    return target;
}

class UnixShellLauncher : public IShellLauncher
{
public:
    // A target with a '/' is a path; a bare name is a program looked up in $PATH, or else a
    // document in the current folder. Programs found in the current folder alone are not run,
    // as a Unix shell would not run them either. Parameters are split by the Windows rules
    // and passed as an argument list, never through a shell; documents take none.
    int open(const std::string& quotedTarget, std::string_view parameters, bool hide) override
    {
        // Callers may enclose a path with blanks in double quotes, as the Windows shell allows.
        const std::string target = unquoted(quotedTarget);
        if (target.empty())
            return kFileNotFound;
        // A file of that name in the current folder is a document, not an address.
        if (isAddress(target) && !exists(target))
            return openWithOpener(target, hide);
        const bool isPath = target.find('/') != std::string::npos;
        const std::string program = isPath ? target : findInPath(target);
        if (program.empty())
            return exists(target) && !isExecutableFile(target) ? openDocumentFile(target, hide) : kFileNotFound;
        if (exists(program) && !isExecutableFile(program))
            return openDocumentFile(program, hide);
        TDynamicStringArray arguments = splitCommandLineArguments(parameters);
        arguments.insert(arguments.begin(), target);
        return spawnDetached(program, arguments, hide, false);
    }

    // Nothing is looked up in $PATH and nothing is run: a target that is not an address is a
    // file or folder, taken from the current folder when it is relative.
    int openDocument(const std::string& quotedTarget, bool hide) override
    {
        const std::string target = unquoted(quotedTarget);
        if (target.empty())
            return kFileNotFound;
        if (isAddress(target) && !exists(target))
            return openWithOpener(target, hide);
        return openDocumentFile(target, hide);
    }

    // The desktop has no editor apart from the application its opener starts for the type.
    int editDocument(const std::string& document) override { return openDocument(document, false); }
};

} // namespace

IShellLauncher& platformShellLauncher()
{
    static UnixShellLauncher launcher;
    return launcher;
}

} // namespace brindle
