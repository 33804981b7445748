// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/FileSystemCalls.h"

#include <cstdio>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

// Paths are bytes here: UTF-8 or not, they go to the system as they are.
namespace brindle::sys {

int open(const std::string& path, int flags, int mode)
{
    // POSIX open reads `mode` only when the flags create a file, so the default of 0 is harmless
    // otherwise.
    return ::open(path.c_str(), flags, mode);
}

int stat(const std::string& path, struct stat& info)
{
    return ::stat(path.c_str(), &info);
}

int lstat(const std::string& path, struct stat& info)
{
    return ::lstat(path.c_str(), &info);
}

int mkdir(const std::string& path, int mode)
{
    return ::mkdir(path.c_str(), static_cast<mode_t>(mode));
}

int unlink(const std::string& path)
{
    return ::unlink(path.c_str());
}

int rename(const std::string& from, const std::string& to)
{
    // POSIX rename replaces an existing target in one step.
    return ::rename(from.c_str(), to.c_str());
}

int link(const std::string& existing, const std::string& name)
{
    return ::link(existing.c_str(), name.c_str());
}

int mkostemp(std::string& pathTemplate, int flags)
{
    // mkostemp writes the six unique characters into the string's own buffer, so the caller's
    // template becomes the new name.
    return ::mkostemp(pathTemplate.data(), flags);
}

std::filesystem::path fsPath(std::string_view utf8)
{
    return std::filesystem::path(utf8);
}

std::string utf8Path(const std::filesystem::path& path)
{
    // On POSIX native() is already the byte string, so it is returned unchanged.
    return path.native();
}

} // namespace brindle::sys
