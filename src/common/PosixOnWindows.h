// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The few POSIX calls of the file, memory and terminal code that the Windows C runtime lacks or
// names differently, made from the runtime and the Windows API. Files open in binary mode and
// are not inherited by started programs (what O_CLOEXEC asks for), so that bytes are written as
// they are on Linux. The calls that take a path are in FileSystemCalls.h, which passes it to the
// wide calls. Nothing here on other systems.
#ifdef _WIN32

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>

#ifndef O_CLOEXEC
#define O_CLOEXEC (_O_NOINHERIT | _O_BINARY)
#endif

inline int fsync(int fd)
{
    return ::_commit(fd);
}
// Windows reports no owner in a file's status: every file is the current user's.
inline int geteuid()
{
    return 0;
}
inline std::tm* localtime_r(const std::time_t* time, std::tm* out)
{
    return ::localtime_s(out, time) == 0 ? out : nullptr;
}

ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset);
void explicit_bzero(void* data, std::size_t size);
ssize_t getrandom(void* buffer, std::size_t size, unsigned flags);

// Sets errno to the nearest value for a Windows error code and returns -1, as a failed POSIX call.
int failWithSystemError(unsigned long error);

// Anonymous private mappings only, for fresh memory of a given size.
inline constexpr int PROT_READ = 1;
inline constexpr int PROT_WRITE = 2;
inline constexpr int MAP_PRIVATE = 2;
inline constexpr int MAP_ANONYMOUS = 0x20;
inline constexpr int MADV_HUGEPAGE = 14;
#define MAP_FAILED (reinterpret_cast<void*>(-1))
void* mmap(void* address, std::size_t length, int protection, int flags, int fd, off_t offset);
int munmap(void* address, std::size_t length);
inline int madvise(void*, std::size_t, int)
{
    return 0;
}

// The console's echo, as far as the password prompt turns it off and on again.
using tcflag_t = unsigned;
struct termios
{
    tcflag_t c_lflag;
};
inline constexpr tcflag_t ECHO = 8;
inline constexpr tcflag_t ECHONL = 64;
inline constexpr int TCSAFLUSH = 2;
int tcgetattr(int fd, termios* settings);
int tcsetattr(int fd, int when, const termios* settings);

#endif
