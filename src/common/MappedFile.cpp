/*
 * Opens a file and either maps it read-only or reads it into a string, and in both cases sets
 * m_data and m_size, which content() wraps. A non-empty regular file is mapped with MAP_POPULATE,
 * so its pages are read in during construction. Anything else (an empty file, a pipe, a device) is
 * read in 64 KiB blocks into m_read. The descriptor is closed on every path before the constructor
 * returns or throws, because the mapping stays valid without it. The destructor unmaps only when
 * m_mapped is set.
 */
#include "common/MappedFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/BrindleError.h"
#include "common/SystemError.h"

namespace brindle {

namespace {

[[noreturn]] void raiseMapError(std::string_view routine, const std::string& path, int errnum)
{
    throw EBrindleError("(" + std::string(routine) + ") Cannot read the file \"" + path
                        + "\": " + systemErrorText(errnum));
}

} // namespace

TMappedFile::TMappedFile(const std::string& path, std::string_view routine)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info = {};
    if (fd < 0 && errno == ENOENT)
        throw EBrindleError("(" + std::string(routine) + ") \"" + path + "\" does not exist.");
    if (fd < 0)
        raiseMapError(routine, path, errno);
    // A throw from here runs no destructor, so the descriptor is closed by hand first. When the
    // path is a folder, fstat succeeded and errno is unrelated, so EISDIR is reported instead.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        const int errnum = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        raiseMapError(routine, path, errnum);
    }
    // mmap refuses a length of 0, so an empty regular file takes the read path and yields an empty
    // view.
    if (S_ISREG(info.st_mode) && info.st_size > 0) {
        m_size = static_cast<std::size_t>(info.st_size);
        void* data = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        // errno is saved before close() runs, since close() may overwrite it.
        const int errnum = errno;
        ::close(fd);
        if (data == MAP_FAILED)
            raiseMapError(routine, path, errnum);
        m_data = static_cast<const char*>(data);
        m_mapped = true;
        return;
    }
    try {
        readAll(fd, path, routine);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

void TMappedFile::readAll(int fd, const std::string& path, std::string_view routine)
{
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A read cut short by a signal is retried, not reported.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            raiseMapError(routine, path, errno);
        if (got == 0)
            break;
        m_read.append(buffer, static_cast<std::size_t>(got));
    }
    m_data = m_read.data();
    m_size = m_read.size();
}

TMappedFile::~TMappedFile()
{
    // The string in m_read frees itself, so only a mapping needs releasing.
    if (m_mapped)
        ::munmap(const_cast<char*>(m_data), m_size);
}

} // namespace brindle
