#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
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
    case E2BIG:
        return 8;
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

// scheme "://" ...; the scheme is a letter followed by letters, digits, '+', '-' or '.'.
bool isWebAddress(std::string_view target)
{
    const std::size_t colon = target.find("://");
    if (colon == std::string_view::npos || colon == 0)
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

// Tells the parent why the child could not go on, through the close-on-exec pipe.
[[noreturn]] void reportAndExit(int errorPipe)
{
    const int errnum = errno;
    [[maybe_unused]] const ssize_t ignored = write(errorPipe, &errnum, sizeof errnum);
    _exit(127);
}

// The child's part of spawnDetached. Runs between fork and exec, so it may only make
// async-signal-safe calls and touch memory prepared before the fork.
[[noreturn]] void execInChild(const char* program, char* const* argv, int nullDevice, int errorPipe)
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
    reportAndExit(errorPipe);
}

// Starts `program` in a new session as a grandchild that init adopts, so it outlives us and
// never becomes our zombie; the middle child is reaped at once. exec failures come back
// through a close-on-exec pipe: end of file means exec succeeded. The program's stdin, stdout
// and stderr are ours, or /dev/null when `hide` is set (a detached program has no window for
// us to hide, so hiding means keeping its output off our terminal).
int spawnDetached(const std::string& program, const TDynamicStringArray& arguments, bool hide)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const int nullDevice = hide ? ::open("/dev/null", O_RDWR | O_CLOEXEC) : -1;
    if (hide && nullDevice < 0)
        return shellResultFor(errno);
    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) {
        const int errnum = errno;
        if (nullDevice >= 0)
            ::close(nullDevice);
        return shellResultFor(errnum);
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(errorPipe[0]);
        if (::setsid() < 0)
            reportAndExit(errorPipe[1]);
        // _Fork, unlike fork, is async-signal-safe: it runs no atfork handlers here.
        const pid_t grandchild = ::_Fork();
        if (grandchild < 0)
            reportAndExit(errorPipe[1]);
        if (grandchild > 0)
            _exit(0);
        execInChild(program.c_str(), argv.data(), nullDevice, errorPipe[1]);
    }
    const int forkErrno = errno;
    ::close(errorPipe[1]);
    if (nullDevice >= 0)
        ::close(nullDevice);
    if (child < 0) {
        ::close(errorPipe[0]);
        return shellResultFor(forkErrno);
    }
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR)
        continue;
    int childErrno = 0;
    ssize_t received;
    do {
        received = ::read(errorPipe[0], &childErrno, sizeof childErrno);
    } while (received < 0 && errno == EINTR);
    ::close(errorPipe[0]);
    return received == static_cast<ssize_t>(sizeof childErrno) ? shellResultFor(childErrno) : kShellLaunchSucceeded;
}

// Web addresses, documents and folders go to the desktop's opener. What the opener then does
// (find no application, say) happens after it is detached and is its own to report.
int openWithOpener(const std::string& target, bool hide)
{
    const std::string opener = findInPath("xdg-open");
    if (opener.empty())
        return kNoAssociation;
    return spawnDetached(opener, {opener, target}, hide);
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
        if (isWebAddress(target))
            return openWithOpener(target, hide);
        const bool isPath = target.find('/') != std::string::npos;
        const std::string program = isPath ? target : findInPath(target);
        if (program.empty())
            return exists(target) && !isExecutableFile(target) ? openWithOpener(target, hide) : kFileNotFound;
        if (exists(program) && !isExecutableFile(program))
            return openWithOpener(program, hide);
        TDynamicStringArray arguments = splitCommandLineArguments(parameters);
        arguments.insert(arguments.begin(), target);
        return spawnDetached(program, arguments, hide);
    }
};

} // namespace

IShellLauncher& platformShellLauncher()
{
    static UnixShellLauncher launcher;
    return launcher;
}

} // namespace brindle
