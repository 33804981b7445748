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
    // Codes without a close POSIX match all become EIO.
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

HANDLE consoleOf(int fd)
{
    // A descriptor that is not on a console makes GetConsoleMode fail, so tcgetattr returns -1.
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

} // namespace

int failWithSystemError(unsigned long error)
{
    errno = errnoOf(error);
    return -1;
}

ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset)
{
    // The seek moves the descriptor's own position, which is left after the bytes read. A caller
    // such as readAt must not count on it staying put.
    if (::_lseeki64(fd, offset, SEEK_SET) < 0)
        return -1;
    // At most 1 GiB is read per call; readAt loops for the rest.
    return ::_read(fd, buffer, static_cast<unsigned>(size < (1u << 30) ? size : (1u << 30)));
}

void explicit_bzero(void* data, std::size_t size)
{
    ::SecureZeroMemory(data, size);
}

ssize_t getrandom(void* buffer, std::size_t size, unsigned)
{
    // Likewise capped at 1 GiB, so a caller asking for more gets a shorter count and must call
    // again.
    const auto count = static_cast<ULONG>(size < (1u << 30) ? size : (1u << 30));
    if (!BCRYPT_SUCCESS(
            ::BCryptGenRandom(nullptr, static_cast<PUCHAR>(buffer), count, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
        errno = EIO;
        return -1;
    }
    return static_cast<ssize_t>(count);
}

void* mmap(void*, std::size_t length, int, int, int, off_t)
{
    // The flags, descriptor and offset are ignored. The memory is reserved and committed at once
    // and arrives zeroed.
    void* memory = ::VirtualAlloc(nullptr, length, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (memory == nullptr) {
        failWithSystemError(::GetLastError());
        return MAP_FAILED;
    }
    return memory;
}

int munmap(void* address, std::size_t)
{
    // MEM_RELEASE frees the whole allocation made at this address, so the length is not needed.
    return ::VirtualFree(address, 0, MEM_RELEASE) ? 0 : failWithSystemError(::GetLastError());
}

int tcgetattr(int fd, termios* settings)
{
    DWORD mode = 0;
    if (!::GetConsoleMode(consoleOf(fd), &mode))
        return failWithSystemError(::GetLastError());
    // Only the echo bit is carried over. ECHONL and every other flag read back as 0.
    settings->c_lflag = (mode & ENABLE_ECHO_INPUT) != 0 ? ECHO : 0;
    return 0;
}

int tcsetattr(int fd, int, const termios* settings)
{
    DWORD mode = 0;
    if (!::GetConsoleMode(consoleOf(fd), &mode))
        return failWithSystemError(::GetLastError());
    // Every other console mode bit is kept. `when` is ignored, so TCSAFLUSH discards no pending
    // input.
    mode = (settings->c_lflag & ECHO) != 0 ? mode | ENABLE_ECHO_INPUT : mode & ~DWORD{ENABLE_ECHO_INPUT};
    return ::SetConsoleMode(consoleOf(fd), mode) ? 0 : failWithSystemError(::GetLastError());
}
