// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/FileSnapshot.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <new>
#ifndef _WIN32
#include <sys/mman.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include "common/BrindleError.h"
#include "common/FileSystemCalls.h"
#include "common/PosixOnWindows.h"
#include "common/Prefault.h"
#include "common/SystemError.h"

namespace brindle {

namespace {

// A file rewritten again and again while it is read is given up on after this many tries.
constexpr int kReadAttempts = 5;

[[noreturn]] void raiseReadError(std::string_view routine, const std::string& path, int errnum)
{
    throw EBrindleError(routine, "Cannot read the file \"" + path + "\": " + systemErrorText(errnum));
}

// Size and times change with every write and truncation: equal before and after a read, the
// bytes read are the file as it stood.
bool isUnchanged(const struct stat& before, const struct stat& after)
{
#ifdef _WIN32
    // Windows gives the times in whole seconds.
    return before.st_size == after.st_size && before.st_mtime == after.st_mtime && before.st_ctime == after.st_ctime;
#else
    return before.st_size == after.st_size && before.st_mtim.tv_sec == after.st_mtim.tv_sec
        && before.st_mtim.tv_nsec == after.st_mtim.tv_nsec && before.st_ctim.tv_sec == after.st_ctim.tv_sec
        && before.st_ctim.tv_nsec == after.st_ctim.tv_nsec;
#endif
}

// Reads from `offset` until `size` bytes are in or the file ends; the count read, or -1.
ssize_t readAt(int fd, char* data, std::size_t size, off_t offset)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, data + done, size - done, offset + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

constexpr std::size_t kHugePage = 2 << 20;

} // namespace

void TFileSnapshot::TUnmap::operator()(char* data) const
{
    ::munmap(data, length);
}

// Fresh memory is what a large read costs on a virtual machine, page by page; a mapping of its
// own, asked for in huge pages and backed in one call, costs a fraction of that. Where huge pages
// are not to be had it is backed in ordinary pages.
std::unique_ptr<char, TFileSnapshot::TUnmap> TFileSnapshot::freshMemory(std::size_t size)
{
    const std::size_t length = (size + kHugePage - 1) / kHugePage * kHugePage + kHugePage;
    void* mapping = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        throw std::bad_alloc();
    std::unique_ptr<char, TUnmap> memory(static_cast<char*>(mapping), TUnmap{length});
    // Huge pages need a start on a huge-page boundary; the mapping has room to move to one.
    const auto address = reinterpret_cast<std::uintptr_t>(mapping);
    const std::size_t offset = (kHugePage - address % kHugePage) % kHugePage;
    char* const data = static_cast<char*>(mapping) + offset;
#ifdef MADV_HUGEPAGE
    ::madvise(data, (length - offset) / kHugePage * kHugePage, MADV_HUGEPAGE);
#endif
    prefaultForWriting(data, size);
    m_regularData = data;
    return memory;
}

TFileSnapshot::TFileSnapshot(const std::string& path, std::string_view routine)
{
    const int fd = sys::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT)
        throw EBrindleError(routine, "\"" + path + "\" does not exist.");
    if (fd < 0)
        raiseReadError(routine, path, errno);
    try {
        struct stat info = {};
        if (::fstat(fd, &info) != 0)
            raiseReadError(routine, path, errno);
        if (S_ISDIR(info.st_mode))
            raiseReadError(routine, path, EISDIR);
        m_device = info.st_dev;
        m_inode = info.st_ino;
        if (S_ISREG(info.st_mode) && info.st_size > 0)
            readRegular(fd, info, path, routine);
        else
            readStream(fd, path, routine);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

void TFileSnapshot::readRegular(int fd, struct stat info, const std::string& path, std::string_view routine)
{
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        // One byte more than the size shows a file that grew since it was measured.
        const auto capacity = static_cast<std::size_t>(info.st_size) + 1;
        m_regular = freshMemory(capacity);
        const ssize_t got = readAt(fd, m_regularData, capacity, 0);
        if (got < 0)
            raiseReadError(routine, path, errno);
        struct stat after = {};
        if (::fstat(fd, &after) != 0)
            raiseReadError(routine, path, errno);
        if (static_cast<std::size_t>(got) == capacity - 1 && isUnchanged(info, after)) {
            m_data = m_regularData;
            m_size = capacity - 1;
            return;
        }
        info = after;
        if (info.st_size == 0) // cut down to nothing: the new content is empty
            return;
    }
    throw EBrindleError(routine,
                        "The file \"" + path + "\" kept changing while it was read; try again once it is complete.");
}

void TFileSnapshot::readStream(int fd, const std::string& path, std::string_view routine)
{
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            raiseReadError(routine, path, errno);
        if (got == 0)
            break;
        m_stream.append(buffer, static_cast<std::size_t>(got));
    }
    m_data = m_stream.data();
    m_size = m_stream.size();
}

bool TFileSnapshot::isSameFileAs(const std::string& path) const
{
    struct stat info = {};
    return sys::stat(path, info) == 0 && info.st_dev == m_device && info.st_ino == m_inode;
}

} // namespace brindle
