// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/FileIO.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "common/PosixOnWindows.h"

#include "common/BrindleError.h"
#include "common/FileSystemCalls.h"
#include "common/PlatformFolders.h"
#include "common/SystemError.h"

namespace brindle {

namespace {

[[noreturn]] void raiseFileError(std::string_view routine, std::string_view action, const std::string& path, int errnum)
{
    throw EBrindleError(routine,
                        "Cannot " + std::string(action) + " the file \"" + path + "\": " + systemErrorText(errnum));
}

bool isExistingFile(const std::string& path)
{
    struct stat info = {};
    return sys::stat(path, info) == 0 && !S_ISDIR(info.st_mode);
}

// Reads to the end rather than trusting the reported size: files under /proc report 0, and a
// file may grow while it is read. The size only sets the capacity. False on a read error.
bool readToEnd(std::istream& stream, std::string& content)
{
    stream.clear();
    if (stream.seekg(0, std::ios::end)) {
        const std::streamoff size = stream.tellg();
        if (size > 0)
            content.reserve(static_cast<std::size_t>(size));
        stream.seekg(0, std::ios::beg);
    }
    stream.clear();
    char buffer[64 * 1024];
    while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0)
        content.append(buffer, static_cast<std::size_t>(stream.gcount()));
    return !stream.bad();
}

// The file a path leads to: a symbolic link (or a chain of them) is followed to the name it
// finally gives, which need not exist yet.
std::string followLinks(const std::string& path)
{
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!std::filesystem::is_symlink(sys::fsPath(current), error))
            return current;
        const std::filesystem::path target = std::filesystem::read_symlink(sys::fsPath(current), error);
        if (error)
            return current;
        current = sys::utf8Path(target.is_absolute() ? target : sys::fsPath(current).parent_path() / target);
    }
    return current;
}

bool isLink(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_symlink(sys::fsPath(path), error);
}

// What a write does with the file its path leads to: put a new file in its place, or (for a
// pipe or a device that a user named) write into it.
struct TWriteTarget
{
    std::string file;
    bool inPlace = false;
    long long owner = 0; // of the folder holding the path as given
};

[[noreturn]] void raiseRefusal(std::string_view routine, const std::string& path, const std::string& file,
                               const std::string& reason)
{
    throw EBrindleError(routine,
                        "Cannot write the file \"" + path
                            + "\": " + (file == path ? "it " : "it leads to \"" + file + "\", which ") + reason + ".");
}

std::string userText(long long owner)
{
    return "user " + std::to_string(owner);
}

// A missing file reached through a link would be made where the link points; only in a folder
// of the user the link's own folder belongs to.
void checkNewFileFolder(std::string_view routine, const std::string& path, const std::string& file,
                        const struct stat& folder)
{
    const std::string target = folderOfFile(file);
    struct stat info = {};
    if (sys::stat(target, info) != 0)
        raiseFileError(routine, "write", file, errno);
    if (info.st_uid != folder.st_uid)
        raiseRefusal(routine, path, file,
                     "would be made in the folder \"" + target + "\" of " + userText(info.st_uid)
                         + ", while the link's folder belongs to " + userText(folder.st_uid)
                         + ": no file is made in another user's folder");
}

// Links are kept for a user's own dotfiles, but run by root over a user's folders a write must
// not follow the user's link onto a system file: a file is replaced only when it is a regular
// file of the user the folder holding `path` belongs to. Named directly, without a link, it may
// also be the writer's own or root's (what root's earlier runs left in the folder). A pipe or a
// device is written in place when allowed and named directly or through links of a folder
// only the writer or root could have made them in.
TWriteTarget findWriteTarget(const std::string& path, std::string_view routine, bool inPlaceAllowed)
{
    struct stat folder = {};
    if (sys::stat(folderOfFile(path), folder) != 0)
        raiseFileError(routine, "write", path, errno);
    const bool linked = isLink(path);
    struct stat info = {};
    if (sys::stat(path, info) != 0) {
        if (errno != ENOENT)
            raiseFileError(routine, "write", path, errno);
        std::string file = followLinks(path);
        if (linked)
            checkNewFileFolder(routine, path, file, folder);
        return {std::move(file), false, folder.st_uid};
    }
    if (S_ISDIR(info.st_mode))
        raiseFileError(routine, "write", path, EISDIR);
    const long long writer = ::geteuid();
    if (!S_ISREG(info.st_mode)) {
        if (inPlaceAllowed && (!linked || folder.st_uid == writer || folder.st_uid == 0))
            return {path, true, folder.st_uid};
        raiseRefusal(routine, path, path, "is not a regular file (a pipe or a device, say)");
    }
    std::string file = followLinks(path);
    struct stat reached = {};
    if (sys::lstat(file, reached) != 0 || reached.st_dev != info.st_dev || reached.st_ino != info.st_ino)
        raiseRefusal(routine, path, path, "cannot be followed through its links to the file it names");
    const bool ownersFile = info.st_uid == folder.st_uid;
    if (!ownersFile && (linked || (info.st_uid != writer && info.st_uid != 0)))
        raiseRefusal(routine, path, file,
                     "belongs to " + userText(info.st_uid) + ", and the folder \"" + folderOfFile(path) + "\" to "
                         + userText(folder.st_uid) + ": no file of another user is replaced");
    return {std::move(file), false, folder.st_uid};
}

// Creates a new, empty temporary beside `path`, mode 0600 as mkstemp makes it, and returns its
// descriptor (or -1 with errno set) and its name in `temporary`.
int createTemporary(const std::string& path, std::string& temporary)
{
    temporary = path + std::string(kTemporaryInfix) + "XXXXXX";
    return sys::mkostemp(temporary, O_CLOEXEC);
}

// Run by root over a user's folders, a new file goes to the user the folder belongs to, so that
// the user's files stay the user's and their links keep leading to files a write may replace.
// Returns 0 or the errno.
int giveToFolderOwner(int fd, long long owner)
{
#ifdef _WIN32
    (void)fd;
    (void)owner;
#else
    if (::geteuid() == 0 && owner > 0 && ::fchown(fd, static_cast<uid_t>(owner), static_cast<gid_t>(-1)) != 0)
        return errno;
#endif
    return 0;
}

// writeOwnerOnlyTemporary, the new file given to `owner` as above.
int writeTemporaryFor(const std::string& path, std::string_view text, long long owner, std::string& temporary)
{
    const int fd = createTemporary(path, temporary);
    if (fd < 0)
        return errno;
    int errnum = giveToFolderOwner(fd, owner);
    if (errnum == 0)
        errnum = writeFully(fd, text);
    if (errnum == 0 && ::fsync(fd) != 0)
        errnum = errno;
    if (::close(fd) != 0 && errnum == 0)
        errnum = errno;
    if (errnum != 0)
        sys::unlink(temporary);
    return errnum;
}

template <class Char>
bool isTemporaryName(std::basic_string_view<Char> name, std::basic_string_view<Char> prefix)
{
    const auto isTemplateChar
        = [](Char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
    return name.size() == prefix.size() + 6 && name.starts_with(prefix)
        && std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), isTemplateChar);
}

// A regular file (not a link) of this user, not written to for kStaleTemporaryMinutes.
bool isStaleOwnFile(const std::string& path)
{
    struct stat info = {};
    if (sys::lstat(path, info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    return info.st_mtime < std::time(nullptr) - kStaleTemporaryMinutes * 60;
}

// A Windows drive ("C:") is there to begin with and cannot be made.
bool isDriveOnly(const std::string& part)
{
#ifdef _WIN32
    return part.size() == 2 && part[1] == ':';
#else
    (void)part;
    return false;
#endif
}

// Makes one folder, 0700; one that exists is left as it is. mkdir's mode passes through the
// umask, which may take the owner's own rights away too, so a new folder is set to 0700
// outright. Returns 0 or the errno (ENOTDIR when something other than a folder has the name).
int makeOwnerOnlyFolder(const std::string& folder)
{
    if (sys::mkdir(folder, 0700) == 0) {
#ifndef _WIN32
        ::chmod(folder.c_str(), 0700);
#endif
        return 0;
    }
    const int errnum = errno;
    struct stat info = {};
    if (errnum != EEXIST || sys::stat(folder, info) != 0 || !S_ISDIR(info.st_mode))
        return errnum == EEXIST ? ENOTDIR : errnum;
    return 0;
}

} // namespace

std::string folderOfFile(const std::string& path)
{
    const std::filesystem::path folder = sys::fsPath(path).parent_path();
    return folder.empty() ? std::string(".") : sys::utf8Path(folder);
}

void StringToFile(std::string_view text, const std::string& path)
{
    TFileWriter file(path, "StringToFile");
    file.write(text);
    file.close();
}

TFileWriter::TFileWriter(const std::string& path, std::string_view routine)
    : m_path(path)
    , m_routine(routine)
    , m_fd(sys::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666))
{
    if (m_fd < 0)
        raiseFileError(m_routine, "create", m_path, errno);
    m_buffer.reserve(kBufferSize);
}

TFileWriter::~TFileWriter()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void TFileWriter::writeBeyondBuffer(std::string_view text)
{
    flushBuffer();
    if (text.size() >= kBufferSize)
        writeThrough(text);
    else
        m_buffer.append(text);
}

void TFileWriter::close()
{
    if (m_fd < 0)
        return;
    flushBuffer();
    const int fd = m_fd;
    m_fd = -1;
    // Closing can report a late write error (NFS, full disk), so it is checked too.
    if (::close(fd) != 0)
        raiseFileError(m_routine, "write", m_path, errno);
}

void TFileWriter::flushBuffer()
{
    writeThrough(m_buffer);
    m_buffer.clear();
}

void TFileWriter::writeThrough(std::string_view text)
{
    if (const int errnum = writeFully(m_fd, text); errnum != 0)
        raiseFileError(m_routine, "write", m_path, errnum);
}

int writeFully(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written
            = ::write(fd, text.data(), static_cast<unsigned>(std::min<std::size_t>(text.size(), 1u << 30)));
        if (written >= 0)
            text.remove_prefix(static_cast<std::size_t>(written));
        else if (errno != EINTR)
            return errno;
    }
    return 0;
}

int writeOwnerOnlyTemporary(const std::string& path, std::string_view text, std::string& temporary)
{
    return writeTemporaryFor(path, text, 0, temporary);
}

void replaceFileOwnerOnly(const std::string& path, std::string_view text, std::string_view routine)
{
    const TWriteTarget found = findWriteTarget(path, routine, false);
    const std::string& target = found.file;
    removeStaleTemporaries(target);
    std::string temporary;
    int errnum = writeTemporaryFor(target, text, found.owner, temporary);
    if (errnum == 0 && sys::rename(temporary, target) != 0) {
        errnum = errno;
        sys::unlink(temporary);
    }
    if (errnum != 0)
        raiseFileError(routine, "write", target, errnum);
}

void removeStaleTemporaries(const std::string& path)
{
    const std::filesystem::path file = sys::fsPath(path);
    // Names are compared as the system gives them: another program's file may have a name that
    // has no UTF-8 form (a lone surrogate on Windows).
    const std::filesystem::path::string_type prefix = file.filename().native() + sys::fsPath(kTemporaryInfix).native();
    std::error_code error;
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (isTemporaryName<std::filesystem::path::value_type>(entry.path().filename().native(), prefix)) {
            const std::string temporary = sys::utf8Path(entry.path());
            if (isStaleOwnFile(temporary))
                sys::unlink(temporary);
        }
    }
}

int makeFoldersOwnerOnly(const std::string& folder, std::string& failedPart)
{
    // Every prefix ending before a separator is a folder to make, then the whole path.
    const std::string_view separators = platform::kFolderSeparators;
    for (std::size_t at = folder.find_first_of(separators, 1);; at = folder.find_first_of(separators, at + 1)) {
        const std::string part = folder.substr(0, at);
        if (!part.empty() && !isDriveOnly(part)) {
            if (const int errnum = makeOwnerOnlyFolder(part); errnum != 0) {
                failedPart = part;
                return errnum;
            }
        }
        if (at == std::string::npos)
            return 0;
    }
}

TFileReplacement::TFileReplacement(const std::string& path, std::string_view routine)
    : m_routine(routine)
{
    TWriteTarget target = findWriteTarget(path, routine, true);
    m_target = std::move(target.file);
    if (target.inPlace)
        return;
    removeStaleTemporaries(m_target);
    std::string temporary;
    const int fd = createTemporary(m_target, temporary);
    if (fd < 0)
        raiseFileError(m_routine, "create", m_target, errno);
    const int errnum = giveToFolderOwner(fd, target.owner);
    ::close(fd);
    if (errnum != 0) {
        sys::unlink(temporary);
        raiseFileError(m_routine, "create", m_target, errnum);
    }
    m_temporary = std::move(temporary);
}

TFileReplacement::~TFileReplacement()
{
    if (!m_temporary.empty())
        sys::unlink(m_temporary);
    if (m_releaseReplaced.joinable())
        m_releaseReplaced.join();
}

// The system frees the replaced file's cached pages when its last name and descriptor are gone:
// for a report of megabytes, milliseconds inside rename, on the caller's thread. Holding a
// descriptor across the rename moves that work to its close, done on a helper thread while the
// caller goes on.
void TFileReplacement::commit()
{
    if (m_temporary.empty())
        return;
#ifdef _WIN32
    const int replaced = -1; // Windows replaces no file that is open
#else
    const int replaced = sys::open(m_target, O_RDONLY | O_CLOEXEC);
#endif
    if (sys::rename(m_temporary, m_target) != 0) {
        const int errnum = errno;
        if (replaced >= 0)
            ::close(replaced);
        raiseFileError(m_routine, "write", m_target, errnum);
    }
    m_temporary.clear();
    if (replaced < 0)
        return;
    try {
        m_releaseReplaced = std::thread([replaced] { ::close(replaced); });
    } catch (const std::system_error&) {
        ::close(replaced); // no thread to spare: the pages are freed here instead
    }
}

std::string StreamToString(std::istream& stream)
{
    std::string content;
    if (!readToEnd(stream, content))
        throw EBrindleError("StreamToString", "The stream could not be read to its end.");
    return content;
}

std::string loadStringFromFile(const std::string& path)
{
    if (!isExistingFile(path))
        throw EBrindleError("loadStringFromFile", "\"" + path + "\" does not exist.");
    errno = 0;
    std::ifstream file(sys::fsPath(path), std::ios::binary);
    if (!file)
        raiseFileError("loadStringFromFile", "open", path, errno != 0 ? errno : EIO);
    std::string content;
    errno = 0;
    if (!readToEnd(file, content))
        raiseFileError("loadStringFromFile", "read", path, errno != 0 ? errno : EIO);
    return content;
}

} // namespace brindle
