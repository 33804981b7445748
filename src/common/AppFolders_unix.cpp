#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/BrindleError.h"
#include "common/PlatformFolders.h"

namespace brindle::platform {

std::string modulePath()
{
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            throw EBrindleError(std::string("(GetModulePathName) Cannot read \"/proc/self/exe\": ")
                                + std::strerror(errno));
        if (static_cast<std::size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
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
