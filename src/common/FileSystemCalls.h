// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>

// The file system's calls by path, for paths held as UTF-8 (as every string of the program is),
// with the POSIX calls' contract: 0 or a descriptor on success, -1 with errno set on failure. On
// Linux they are the POSIX calls. On Windows the runtime's narrow calls read a path in the
// process's ANSI code page and lose every character outside it, so these convert the path and
// make the wide calls (_wopen, _wstat64, CreateHardLinkW, MoveFileExW, ...); a path that is not
// UTF-8 raises an EBrindleError there, since it names no file.
namespace brindle::sys {

int open(const std::string& path, int flags, int mode = 0);
int stat(const std::string& path, struct stat& info);
// Windows has no links the program follows: the same as stat there.
int lstat(const std::string& path, struct stat& info);
int mkdir(const std::string& path, int mode);
int unlink(const std::string& path);
// Replaces an existing target, as POSIX rename does and the Windows runtime's does not.
int rename(const std::string& from, const std::string& to);
// A second name for a file; EEXIST when the name is taken.
int link(const std::string& existing, const std::string& name);
// A unique file from a template ending in XXXXXX, created and opened for reading and writing;
// the template becomes its name.
int mkostemp(std::string& pathTemplate, int flags);

// A std::filesystem path from a UTF-8 path and back. A path built from a plain std::string is
// read in the ANSI code page on Windows, not as UTF-8.
std::filesystem::path fsPath(std::string_view utf8);
std::string utf8Path(const std::filesystem::path& path);

} // namespace brindle::sys
