// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/PosixOnWindows.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <windows.h>

#include <bcrypt.h>

namespace {

int errnoOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return EEXIST;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return EACCES;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    default:
        return EIO;
    }
}

int failWith(DWORD error)
{
    errno = errnoOf(error);
    return -1;
}

HANDLE consoleOf(int fd)
{
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

} // namespace

int mkostemp(char* pathTemplate, int flags)
{
    const std::string original = pathTemplate;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::strcpy(pathTemplate, original.c_str());
        if (::_mktemp_s(pathTemplate, original.size() + 1) != 0)
            return -1;
        const int fd = ::_open(pathTemplate, _O_CREAT | _O_EXCL | _O_RDWR | flags, _S_IREAD | _S_IWRITE);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset)
{
    if (::_lseeki64(fd, offset, SEEK_SET) < 0)
        return -1;
    return ::_read(fd, buffer, static_cast<unsigned>(size < (1u << 30) ? size : (1u << 30)));
}

void explicit_bzero(void* data, std::size_t size)
{
    ::SecureZeroMemory(data, size);
}

ssize_t getrandom(void* buffer, std::size_t size, unsigned)
{
    const auto count = static_cast<ULONG>(size < (1u << 30) ? size : (1u << 30));
    if (!BCRYPT_SUCCESS(
            ::BCryptGenRandom(nullptr, static_cast<PUCHAR>(buffer), count, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
        errno = EIO;
        return -1;
    }
    return static_cast<ssize_t>(count);
}

int link(const char* existing, const char* name)
{
    return ::CreateHardLinkA(name, existing, nullptr) ? 0 : failWith(::GetLastError());
}

void* mmap(void*, std::size_t length, int, int, int, off_t)
{
    void* memory = ::VirtualAlloc(nullptr, length, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (memory == nullptr) {
        failWith(::GetLastError());
        return MAP_FAILED;
    }
    return memory;
}

int munmap(void* address, std::size_t)
{
    return ::VirtualFree(address, 0, MEM_RELEASE) ? 0 : failWith(::GetLastError());
}

int tcgetattr(int fd, termios* settings)
{
    DWORD mode = 0;
    if (!::GetConsoleMode(consoleOf(fd), &mode))
        return failWith(::GetLastError());
    settings->c_lflag = (mode & ENABLE_ECHO_INPUT) != 0 ? ECHO : 0;
    return 0;
}

int tcsetattr(int fd, int, const termios* settings)
{
    DWORD mode = 0;
    if (!::GetConsoleMode(consoleOf(fd), &mode))
        return failWith(::GetLastError());
    mode = (settings->c_lflag & ECHO) != 0 ? mode | ENABLE_ECHO_INPUT : mode & ~DWORD{ENABLE_ECHO_INPUT};
    return ::SetConsoleMode(consoleOf(fd), mode) ? 0 : failWith(::GetLastError());
}

int renameReplacing(const char* from, const char* to)
{
    return ::MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 0 : failWith(::GetLastError());
}
