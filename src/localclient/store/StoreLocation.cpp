// SPDX-License-Identifier: GPL-3.0-or-later
#include "localclient/store/StoreLocation.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "common/AppFolders.h"
#include "common/BrindleError.h"
#include "common/SystemError.h"
#include "common/TrustedFile.h"
#include "localclient/store/SqliteDb.h"
#include "localclient/store/StoreFile.h"

namespace brindle {

namespace {

constexpr std::string_view kRoutine = "findNotesStore";
constexpr std::string_view kStoreInFolder = "notes/notes.sqlite";
// A store in use by another program is left where it is at once: the move waits for nobody.
constexpr std::chrono::milliseconds kNoWait{0};

bool exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

[[noreturn]] void raiseSystemError(const std::string& what, int errnum)
{
    throw EBrindleError(kRoutine, what + ": " + systemErrorText(errnum));
}

// Copies `from` to `to` through a temporary beside `to`, flushed before it takes the name, so
// that `to` is either missing or whole. The temporary is made new (a leftover of a killed move
// goes first), never through a link that someone left at its name; `from` is read only when it
// is a regular file of the user (openTrustedFile), which also keeps a pipe from holding the move.
void copyFileOwnerOnly(const std::string& from, const std::string& to)
{
    const int in = openTrustedFile(from, "file", kRoutine);
    if (in < 0)
        raiseSystemError("Cannot read \"" + from + "\"", ENOENT);
    const std::string temporary = to + ".moving";
    ::unlink(temporary.c_str());
    const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        const int errnum = errno;
        ::close(in);
        raiseSystemError("Cannot create \"" + temporary + "\"", errnum);
    }
    char buffer[1 << 16];
    ssize_t length = 0;
    int errnum = 0;
    while ((length = ::read(in, buffer, sizeof buffer)) > 0)
        if (::write(out, buffer, static_cast<std::size_t>(length)) != length) {
            errnum = errno != 0 ? errno : ENOSPC;
            break;
        }
    if (length < 0)
        errnum = errno;
    if (errnum == 0 && ::fsync(out) != 0)
        errnum = errno;
    ::close(in);
    if (::close(out) != 0 && errnum == 0)
        errnum = errno;
    if (errnum == 0 && ::rename(temporary.c_str(), to.c_str()) != 0)
        errnum = errno;
    if (errnum != 0) {
        ::unlink(temporary.c_str());
        raiseSystemError("Cannot copy \"" + from + "\" to \"" + to + "\"", errnum);
    }
}

std::string currentAccountFile(const std::string& store)
{
    return store + "-current-account";
}

// The old files go while the store is still locked, so no program opens them in between.
// Returns the files that could not be removed.
std::string removeOldFiles(const std::string& store)
{
    std::string left;
    for (const std::string& file : {currentAccountFile(store), store}) {
        std::error_code error;
        if (!std::filesystem::remove(file, error) && error)
            left += (left.empty() ? "\"" : ", \"") + file + "\"";
    }
    return left;
}

// Takes the store from the old place, or raises saying why it stays there. Leaving WAL mode
// writes the log into the store file, and SQLite allows it only when no other connection is
// open: so the check that nobody uses the store and the lock that keeps it so are one step.
std::string moveStore(const std::string& from, const std::string& to)
{
    prepareStoreFile(from, false, kRoutine); // what is no store, or not the user's, stays
    TSqliteDb db(from, kNoWait, kRoutine);
    bool leftWal = false;
    try {
        TSqliteStatement leaveWal(db, "PRAGMA journal_mode = DELETE");
        leftWal = leaveWal.step() && leaveWal.columnView(0) == "delete";
    } catch (const EBrindleError&) {
        // SQLite's refusal is "locked", which here means only that someone else has it open.
    }
    if (!leftWal)
        throw EBrindleError(kRoutine, "another program has the notes store open");
    db.exec("BEGIN EXCLUSIVE");
    createStoreFolders(to, kRoutine);
    if (exists(currentAccountFile(from)))
        copyFileOwnerOnly(currentAccountFile(from), currentAccountFile(to));
    copyFileOwnerOnly(from, to);
    return removeOldFiles(from);
}

// The reason reads as part of a sentence, without the "(routine) " that begins every error.
std::string withoutRoutine(std::string_view message)
{
    std::string reason = withoutRoutines(message);
    if (reason.ends_with('.'))
        reason.pop_back();
    return reason;
}

std::string movedNotice(const std::string& from, const std::string& to, const std::string& left)
{
    std::string notice = "The notes store has moved from \"" + from + "\" to \"" + to + "\", the folder for data.";
    if (!left.empty())
        notice += " A copy could not be removed from the old place (" + left + "); it is no longer used.";
    return notice;
}

std::string stayedNotice(const std::string& from, const std::string& to, const std::string& reason)
{
    return "The notes store stays at \"" + from + "\" for now: it could not be moved to \"" + to + "\" (" + reason
        + "). Nothing was lost; the move is tried again at the next start.";
}

} // namespace

std::string notesStoreDataPath()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/')
        return std::filesystem::path(dataHome) / kMakerFolder / kStoreInFolder;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::filesystem::path(home) / ".local/share" / kMakerFolder / kStoreInFolder;
    return oldNotesStorePath();
}

std::string oldNotesStorePath()
{
    return GetAppDataRootFolder() + std::string(kStoreInFolder);
}

TStorePlace findNotesStore()
{
    const std::string path = notesStoreDataPath();
    const std::string old = oldNotesStorePath();
    if (path == old || exists(path) || !exists(old))
        return {path, {}};
    try {
        return {path, movedNotice(old, path, moveStore(old, path))};
    } catch (const EBrindleError& e) {
        return {old, stayedNotice(old, path, withoutRoutine(e.what()))};
    }
}

} // namespace brindle
