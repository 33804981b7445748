// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/FileSystemCalls.h"

#include <cerrno>

#include <windows.h>

#include "common/PosixOnWindows.h"
#include "common/WindowsText_win.h"

namespace brindle::sys {

namespace {

// The runtime's stat refuses a folder named with a trailing separator ("C:\Data\"), which
// POSIX takes; a drive's root keeps its own ("C:\").
std::wstring statPath(const std::string& path)
{
    std::wstring wide = wideFromUtf8(path);
    const auto endsInSeparator = [&wide] { return wide.back() == L'\\' || wide.back() == L'/'; };
    // Trailing separators are stripped one at a time: "C:\Data\\" becomes "C:\Data". "C:\" is kept
    // because the character before its separator is a colon, and a lone "\" is kept by the size
    // check.
    while (wide.size() > 1 && endsInSeparator() && wide[wide.size() - 2] != L':')
        wide.pop_back();
    return wide;
}

template <class Field, class Value>
void copyField(Field& field, Value value)
{
    field = static_cast<Field>(value);
}

} // namespace

int open(const std::string& path, int flags, int mode)
{
    return ::_wopen(wideFromUtf8(path).c_str(), flags, mode);
}

// The runtime's struct stat, filled from the wide call's 64-bit status.
int stat(const std::string& path, struct stat& info)
{
    struct _stat64 status = {};
    if (::_wstat64(statPath(path).c_str(), &status) != 0)
        return -1;
    // Zeroing first leaves every field that _stat64 does not supply at 0.
    info = {};
    // Each field is cast to whatever type the runtime's struct stat gives it, because the 64-bit
    // status uses wider types.
    copyField(info.st_dev, status.st_dev);
    copyField(info.st_ino, status.st_ino);
    copyField(info.st_mode, status.st_mode);
    copyField(info.st_nlink, status.st_nlink);
    copyField(info.st_uid, status.st_uid);
    copyField(info.st_gid, status.st_gid);
    copyField(info.st_rdev, status.st_rdev);
    copyField(info.st_size, status.st_size);
    copyField(info.st_atime, status.st_atime);
    copyField(info.st_mtime, status.st_mtime);
    copyField(info.st_ctime, status.st_ctime);
    return 0;
}

int lstat(const std::string& path, struct stat& info)
{
    return stat(path, info);
}

int mkdir(const std::string& path, int)
{
    return ::_wmkdir(wideFromUtf8(path).c_str());
}

int unlink(const std::string& path)
{
    return ::_wunlink(wideFromUtf8(path).c_str());
}

int rename(const std::string& from, const std::string& to)
{
    // MOVEFILE_WRITE_THROUGH makes the call return only after the move has reached the disk.
    return ::MoveFileExW(wideFromUtf8(from).c_str(), wideFromUtf8(to).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
        ? 0
        : failWithSystemError(::GetLastError());
}

int link(const std::string& existing, const std::string& name)
{
    // CreateHardLinkW takes the new name first and the existing file second, the reverse of POSIX
    // link.
    return ::CreateHardLinkW(wideFromUtf8(name).c_str(), wideFromUtf8(existing).c_str(), nullptr)
        ? 0
        : failWithSystemError(::GetLastError());
}

// The runtime's unique names fill the X's with ASCII letters and digits, so the UTF-8 name is the
// template with its last six bytes replaced.
int mkostemp(std::string& pathTemplate, int flags)
{
    const std::wstring original = wideFromUtf8(pathTemplate);
    constexpr std::size_t kUniqueLength = 6;
    // A template shorter than the six X's cannot be filled in, so it fails as POSIX does, with
    // EINVAL.
    if (original.size() < kUniqueLength || pathTemplate.size() < kUniqueLength) {
        errno = EINVAL;
        return -1;
    }
    // Another process can create the chosen name between naming and opening. _O_EXCL then fails
    // with EEXIST and a fresh name is tried, up to 100 times.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring name = original;
        if (::_wmktemp_s(name.data(), name.size() + 1) != 0)
            return -1;
        const int fd = ::_wopen(name.c_str(), _O_CREAT | _O_EXCL | _O_RDWR | flags, _S_IREAD | _S_IWRITE);
        if (fd >= 0) {
            // Only the last six characters change and they are ASCII, so copying them byte for
            // byte keeps the UTF-8 template in step with the wide name.
            for (std::size_t i = 1; i <= kUniqueLength; ++i)
                pathTemplate[pathTemplate.size() - i] = static_cast<char>(name[name.size() - i]);
            return fd;
        }
        if (errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

std::filesystem::path fsPath(std::string_view utf8)
{
    // The path is built from the wide string so that it is not read in the ANSI code page.
    return std::filesystem::path(wideFromUtf8(utf8));
}

std::string utf8Path(const std::filesystem::path& path)
{
    return utf8FromWide(path.native());
}

} // namespace brindle::sys
