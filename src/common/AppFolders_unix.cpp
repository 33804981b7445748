// SPDX-License-Identifier: GPL-3.0-or-later
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/BrindleError.h"
#include "common/PlatformFolders.h"

namespace brindle::platform {

namespace {

std::string readModuleLink()
{
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            throw EBrindleError("GetModulePathName",
                                std::string("Cannot read \"/proc/self/exe\": ") + std::strerror(errno));
        if (static_cast<std::size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

bool isSameFile(const char* a, const char* b)
{
    struct stat first = {};
    struct stat second = {};
    return ::stat(a, &first) == 0 && ::stat(b, &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

} // namespace

// Once the executable is deleted or replaced while it runs (an upgrade), the system names it
// "<path> (deleted)". The name the program was started under is the path without that mark,
// unless a file of that very name is the program.
std::string modulePath()
{
    constexpr std::string_view kDeletedMark = " (deleted)";
    std::string path = readModuleLink();
    if (path.ends_with(kDeletedMark) && !isSameFile(path.c_str(), "/proc/self/exe"))
        path.resize(path.size() - kDeletedMark.size());
    return path;
}

// The XDG base-directory rule: $XDG_CONFIG_HOME when it is an absolute path (a relative one is
// invalid and ignored), else $HOME/.config.
std::string appDataFolder()
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome != nullptr && configHome[0] == '/')
        return configHome;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + (std::string_view(home).ends_with('/') ? ".config" : "/.config");
    return {};
}

} // namespace brindle::platform
