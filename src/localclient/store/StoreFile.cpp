// SPDX-License-Identifier: GPL-3.0-or-later
#include "localclient/store/StoreFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/BrindleError.h"
#include "common/SystemError.h"

namespace brindle {

namespace {

constexpr char kSqliteHeader[] = "SQLite format 3"; // 16 bytes with its NUL, as in the file

[[noreturn]] void raise(std::string_view routine, const std::string& message)
{
    throw EBrindleError(routine, message);
}

} // namespace

void createStoreFolders(const std::string& path, std::string_view routine)
{
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            raise(routine, "Cannot create the folder \"" + folder + "\": " + systemErrorText(errno));
    }
}

namespace {

void createEmptyFile(const std::string& path, std::string_view routine)
{
    createStoreFolders(path, routine);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST)
        raise(routine, "Cannot create the notes store \"" + path + "\": " + systemErrorText(errno));
    if (fd >= 0)
        ::close(fd);
}

// SQLite itself reports a foreign file only at the first statement, as "file is not a
// database"; the header check names the problem before anything is written.
void checkHeader(const std::string& path, std::string_view routine)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        raise(routine, "Cannot read the notes store \"" + path + "\": " + systemErrorText(errno));
    char header[sizeof kSqliteHeader] = {};
    const ssize_t length = ::read(fd, header, sizeof header);
    const int readError = errno;
    ::close(fd);
    if (length < 0)
        raise(routine, "Cannot read the notes store \"" + path + "\": " + systemErrorText(readError));
    if (length > 0
        && (static_cast<std::size_t>(length) < sizeof header || std::memcmp(header, kSqliteHeader, sizeof header) != 0))
        raise(routine, "\"" + path + "\" is not a notes store: it is not a SQLite database.");
}

} // namespace

void prepareStoreFile(const std::string& path, bool create, std::string_view routine)
{
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT)
            raise(routine, "Cannot open the notes store \"" + path + "\": " + systemErrorText(errno));
        if (!create)
            raise(routine, "The notes store \"" + path + "\" does not exist.");
        createEmptyFile(path, routine);
    } else if (S_ISDIR(info.st_mode)) {
        raise(routine, "\"" + path + "\" is a folder, not a notes store.");
    }
    checkHeader(path, routine);
}

} // namespace brindle
