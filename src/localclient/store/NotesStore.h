// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "localclient/store/EnexReader.h"
#include "localclient/store/NoteQuery.h"

namespace brindle {

class TSqliteDb;

struct TNoteSummary
{
    std::int64_t id = 0;
    std::string title;
    std::string notebook;
    std::string created; // as in the export file, e.g. "20240102T030405Z"
    std::string updated; // may be empty

    bool operator==(const TNoteSummary&) const = default;
};

struct TImportSummary
{
    std::string notebook;
    std::int64_t notes = 0;
    std::int64_t newTags = 0; // tags the account did not have before
    // Tags holding a control character (see TagNames.h), left off their notes: each once, in
    // the order met.
    std::vector<std::string> tagsLeftOff;
};

struct TNotebookSummary
{
    std::string name;
    std::int64_t notes = 0;
    std::int64_t tags = 0; // different tags on the notebook's notes

    bool operator==(const TNotebookSummary&) const = default;
};

enum class TLoginCheck
{
    Accepted,
    UnknownUser,
    WrongPassword
};

using TImportProgress = TEnexProgress;

struct TNotesStoreOptions
{
    // How long a call waits for another program's write to finish before it gives up.
    std::chrono::milliseconds busyTimeout{5000};
    // The largest note content an import accepts.
    std::size_t maxNoteContentBytes = kMaxNoteContentBytes;
};

// The local notes client's store: one SQLite file of accounts, their notebooks, notes and tags.
// Several programs may open it at once; a writer waits for another up to the busy timeout.
// Every failure raises EBrindleError. Not for use by several threads at once.
class TNotesStore
{
public:
    enum class TOpenMode
    {
        CreateIfMissing,
        MustExist
    };

    // The store in the user's data folder, moved there from the old place on first use (see
    // findNotesStore); what the user should know of the move is written to the standard error.
    static std::string defaultPath();

    // A new store file is readable by its owner only, in folders created likewise.
    explicit TNotesStore(const std::string& path, TOpenMode mode = TOpenMode::CreateIfMissing,
                         const TNotesStoreOptions& options = {});
    ~TNotesStore();

    TNotesStore(const TNotesStore&) = delete;
    TNotesStore& operator=(const TNotesStore&) = delete;

    const std::string& path() const;

    // Drops blanks and control characters at the ends of both, as a login does, and returns
    // the name kept. Raises, saying why, when the name is blank, taken, or holds a '~' or a
    // control character, or when the password is blank.
    std::string addAccount(const std::string& name, const std::string& password);
    TLoginCheck checkLogin(const std::string& name, const std::string& password) const;
    std::vector<std::string> accountNames() const;

    // Kept beside the store (in "<store>-current-account"), so every program opening it sees
    // the same account; never waits for another program's write. Raises for an unknown account.
    void setCurrentAccount(const std::string& name);
    std::optional<std::string> currentAccount() const;

    // The routines below raise for an unknown account.

    // In the order the tags were first seen.
    std::vector<std::string> tagNames(const std::string& account) const;
    // In alphabetical order (byte order).
    std::vector<std::string> notebookNames(const std::string& account) const;

    // Imports an ENEX export file as the notebook named after the file (without ".enex"),
    // replacing that notebook's notes when it exists; tags no note carries any more go too.
    // A tag holding a control character is left off its note, which is kept. All or nothing:
    // after an error the store is as it was. The progress is called after every chunk read; an exception it raises
    // stops the import the same way, which is how a caller cancels.
    TImportSummary importEnex(const std::string& account, const std::string& enexPath,
                              const TImportProgress& progress = {});

    // Imports several export files as importEnex does each, in one transaction: after an error,
    // or a cancel through the progress, none of them is stored. The progress counts the bytes of
    // all files together.
    std::vector<TImportSummary> importEnexFiles(const std::string& account, const std::vector<std::string>& enexPaths,
                                                const TImportProgress& progress = {});

    // The account's notebooks in alphabetical order (byte order), with their note and tag counts.
    std::vector<TNotebookSummary> notebookSummaries(const std::string& account) const;

    // Reads a query of the client's command-line tool for the account. A query that is one
    // tag:"..." term whose whole text is one of the account's tags means that tag, however
    // else its quotes, blanks, minus signs or field names could be read; any other query is
    // read by parseNoteQuery, whose errors it raises.
    TNoteQuery readNoteQuery(const std::string& account, std::string_view query) const;

    // Newest first (by updated, else created), then by title.
    std::vector<TNoteSummary> findNotes(const std::string& account, const TNoteQuery& query) const;
    // The ENML as imported; raises for an unknown note.
    std::string noteContent(std::int64_t noteId) const;

private:
    std::int64_t accountId(const std::string& name) const;
    std::string currentAccountPath() const;

    TNotesStoreOptions m_options;
    std::unique_ptr<TSqliteDb> m_db;
};

} // namespace brindle
