// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/TrustedFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/BrindleError.h"
#include "common/FileDescriptor.h"
#include "common/FileIO.h"
#include "common/SystemError.h"

namespace brindle {

namespace {

[[noreturn]] void raiseFailure(std::string_view action, const std::string& path, std::string_view kind,
                               std::string_view routine, int errnum)
{
    // Reads "Cannot <action> the <kind> \"<path>\": " followed by the platform's text for errnum.
    throw EBrindleError(routine,
                        "Cannot " + std::string(action) + " the " + std::string(kind) + " \"" + path
                            + "\": " + systemErrorText(errnum));
}

std::string withArticle(std::string_view kind)
{
    // The article follows the first letter only; an empty kind gets "a ".
    const bool vowel = !kind.empty() && std::string_view("aeiouAEIOU").find(kind.front()) != std::string_view::npos;
    return (vowel ? "an " : "a ") + std::string(kind);
}

// The checks run on the opened file, so that what is checked is what is read.
void checkTrusted(const std::string& path, std::string_view kind, std::string_view routine, const struct stat& info)
{
    const std::string quoted = "\"" + path + "\"";
    // Folders are tested first so they get their own message rather than the one for other
    // non-regular files.
    if (S_ISDIR(info.st_mode))
        throw EBrindleError(routine, quoted + " is a folder, not " + withArticle(kind) + ".");
    if (!S_ISREG(info.st_mode))
        throw EBrindleError(routine, quoted + " is a named pipe, a device or a socket, not " + withArticle(kind) + ".");
    // Any set group or other write bit refuses the file, whoever owns it.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        throw EBrindleError(routine,
                            quoted + " is not used: users other than its owner may change it (chmod go-w " + quoted
                                + " keeps it to its owner).");
    const std::string folder = folderOfFile(path);
    struct stat folderInfo = {};
    // A folder that cannot be examined is reported as a failure to open the file, with stat's
    // errno.
    if (::stat(folder.c_str(), &folderInfo) != 0)
        raiseFailure("open", path, kind, routine, errno);
    // Only the folder's owner and root (uid 0) are accepted as owners.
    if (info.st_uid != folderInfo.st_uid && info.st_uid != 0)
        throw EBrindleError(routine,
                            quoted + " is not used: it belongs to user " + std::to_string(info.st_uid)
                                + ", and its folder \"" + folder + "\" to user " + std::to_string(folderInfo.st_uid)
                                + ". Remove it, or give it to the folder's owner (chown).");
}

} // namespace

int openTrustedFile(const std::string& path, std::string_view kind, std::string_view routine)
{
    // O_NONBLOCK keeps the open from waiting for a writer on a FIFO; O_NOCTTY keeps a terminal
    // from becoming the controlling terminal; O_CLOEXEC keeps the descriptor from started
    // programs.
    TFileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.fd() < 0) {
        // Only a missing file gives -1; any other open error, such as a path part that is no
        // folder, raises.
        if (errno == ENOENT)
            return -1;
        raiseFailure("open", path, kind, routine, errno);
    }
    struct stat info = {};
    if (::fstat(file.fd(), &info) != 0)
        raiseFailure("open", path, kind, routine, errno);
    checkTrusted(path, kind, routine, info);
    // Release hands the descriptor over, so it stays open after `file` goes away.
    return file.release();
}

std::optional<std::string> loadTrustedFile(const std::string& path, std::string_view kind, std::string_view routine)
{
    const TFileDescriptor file(openTrustedFile(path, kind, routine));
    if (file.fd() < 0)
        return std::nullopt;
    std::string content;
    char buffer[4096];
    for (;;) {
        // Reads 4096-byte chunks until read returns 0 at end of file; an interrupted read (EINTR)
        // is retried.
        const ssize_t length = ::read(file.fd(), buffer, sizeof buffer);
        if (length == 0)
            return content;
        if (length > 0)
            content.append(buffer, static_cast<std::size_t>(length));
        else if (errno != EINTR)
            raiseFailure("read", path, kind, routine, errno);
    }
}

} // namespace brindle
