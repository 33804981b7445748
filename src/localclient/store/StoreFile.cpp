// SPDX-License-Identifier: GPL-3.0-or-later
#include "localclient/store/StoreFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "common/BrindleError.h"
#include "common/FileIO.h"
#include "common/SystemError.h"
#include "common/TrustedFile.h"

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
    std::string failedPart;
    if (const int errnum = makeFoldersOwnerOnly(folderOfFile(path), failedPart); errnum != 0)
        raise(routine, "Cannot create the folder \"" + failedPart + "\": " + systemErrorText(errnum));
}

namespace {

constexpr std::string_view kKind = "notes store";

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
void checkHeader(int fd, const std::string& path, std::string_view routine)
{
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

// SQLite would open a named pipe and wait in its first read for ever, and would take a store
// that another user may write: openTrustedFile refuses both, without waiting.
void prepareStoreFile(const std::string& path, bool create, std::string_view routine)
{
    int fd = openTrustedFile(path, kKind, routine);
    if (fd < 0) {
        if (!create)
            raise(routine, "The notes store \"" + path + "\" does not exist.");
        createEmptyFile(path, routine);
        fd = openTrustedFile(path, kKind, routine);
        if (fd < 0)
            raise(routine, "Cannot read the notes store \"" + path + "\": " + systemErrorText(ENOENT));
    }
    checkHeader(fd, path, routine);
}

} // namespace brindle
