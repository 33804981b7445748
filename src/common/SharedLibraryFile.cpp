// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/SharedLibraryFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/SystemError.h"

namespace brindle {

namespace {

// Reads exactly `size` bytes at `offset`; false when the file ends before them.
bool readAt(int fd, void* buffer, std::size_t size, std::uint64_t offset)
{
    auto* bytes = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t count = ::pread(fd, bytes, size, static_cast<off_t>(offset));
        // A read interrupted by a signal is retried at the same offset without advancing.
        if (count < 0 && errno == EINTR)
            continue;
        // Zero means the file ended before `size` bytes were read. Any other error also gives
        // false, so callers cannot tell the two apart.
        if (count <= 0)
            return false;
        bytes += count;
        size -= static_cast<std::size_t>(count);
        offset += static_cast<std::uint64_t>(count);
    }
    return true;
}

bool fitsIn(std::uint64_t offset, std::uint64_t count, std::uint64_t entrySize, std::uint64_t fileSize)
{
    // Dividing avoids the overflow that `count * entrySize` could cause. For example, with offset
    // 100, file size 1000 and entry size 56, at most 16 entries fit (900 / 56). An entry size of
    // zero places no bound.
    return offset <= fileSize && (entrySize == 0 || count <= (fileSize - offset) / entrySize);
}

std::string fileFault(int fd)
{
    struct stat info = {};
    if (::fstat(fd, &info) != 0)
        return systemErrorText(errno) + ".";
    const auto fileSize = static_cast<std::uint64_t>(info.st_size);
    ElfW(Ehdr) header = {};
    if (!readAt(fd, &header, sizeof header, 0) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return "it is not a shared library.";
    // The class must match this process's pointer width. The program-header entry size must equal
    // ElfW(Phdr), or the read into `segments` below would misplace every field.
    if (header.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32)
        || header.e_phentsize != sizeof(ElfW(Phdr)))
        return "it is not a shared library for this system.";
    // A shared prefix, finished by naming the part the file ends before. For example: "... ends at
    // 4096 bytes, before the end of its headers."
    const std::string cutShort = "the file is damaged: it ends at " + std::to_string(fileSize) + " bytes, before ";
    // Section headers are only bounds-checked here; they are never read.
    if (!fitsIn(header.e_phoff, header.e_phnum, header.e_phentsize, fileSize)
        || !fitsIn(header.e_shoff, header.e_shnum, header.e_shentsize, fileSize))
        return cutShort + "the end of its headers.";
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    if (!readAt(fd, segments.data(), segments.size() * sizeof(ElfW(Phdr)), header.e_phoff))
        return cutShort + "the end of its headers.";
    for (const ElfW(Phdr) & segment : segments)
        if (segment.p_type == PT_LOAD && !fitsIn(segment.p_offset, segment.p_filesz, 1, fileSize))
            return cutShort + "the end of its code and data.";
    return {};
}

} // namespace

std::string sharedLibraryFileFault(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return systemErrorText(errno) + ".";
    // The descriptor is closed whatever fileFault returns, since fileFault never closes it.
    std::string fault = fileFault(fd);
    ::close(fd);
    return fault;
}

} // namespace brindle
