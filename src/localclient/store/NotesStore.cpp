// SPDX-License-Identifier: GPL-3.0-or-later
#include "localclient/store/NotesStore.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "common/BrindleError.h"
#include "common/FileIO.h"
#include "common/TextHelpers.h"
#include "common/TrustedFile.h"
#include "common/WideString.h"
#include "localclient/store/EnexImport.h"
#include "localclient/store/NoteSearch.h"
#include "localclient/store/NotesSchema.h"
#include "localclient/store/PasswordHash.h"
#include "localclient/store/SqliteDb.h"
#include "localclient/store/StoreFile.h"
#include "localclient/store/StoreLocation.h"
#include "localclient/store/TagNames.h"

namespace brindle {

namespace {

constexpr std::string_view kOpening = "TNotesStore";

std::unique_ptr<TSqliteDb> openStore(const std::string& path, TNotesStore::TOpenMode mode,
                                     const TNotesStoreOptions& options)
{
    prepareStoreFile(path, mode == TNotesStore::TOpenMode::CreateIfMissing, kOpening);
    auto db = std::make_unique<TSqliteDb>(path, options.busyTimeout, kOpening);
    prepareNotesSchema(*db);
    return db;
}

// The saved login of the search program keeps the name and the password in one text, split at
// the first '~', and cannot hold a line break; a name the login would not give back whole is
// refused with the reason.
void checkAccountName(const std::string& name, std::string_view routine)
{
    if (name.empty())
        throw EBrindleError(routine, "Please enter a name for the account.");
    if (name.find('~') != std::string::npos)
        throw EBrindleError(routine,
                            "The account name \"" + name
                                + "\" holds a \"~\", which a saved login uses to keep the name apart from the "
                                  "password; please choose a name without it.");
    const auto isControl = [](char c) { return static_cast<unsigned char>(c) < 32 || c == '\x7f'; };
    if (std::any_of(name.begin(), name.end(), isControl))
        throw EBrindleError(routine,
                            "The account name holds a line break, a tab or another control character, which "
                            "a saved login cannot hold; please choose a name without them.");
}

// Accounts are made with precomposed (NFC) names, the form in which the search program and the
// window hand names over; older stores may hold a name as it was typed. A name is looked up as
// given first, then precomposed.
constexpr const char* kFindAccount
    = "SELECT id, name, password_hash FROM accounts WHERE name IN (?1, ?2) ORDER BY name = ?1 DESC LIMIT 1";

bool findAccount(TSqliteStatement& find, const std::string& name)
{
    return find.bind(1, name).bind(2, precomposedUtf8(name)).step();
}

// Steps `find` (a kFindAccount statement) to the account, or raises for an unknown one.
void requireAccount(TSqliteStatement& find, const TSqliteDb& db, const std::string& name)
{
    if (!findAccount(find, name))
        throw EBrindleError(db.routine(), "There is no account \"" + name + "\".");
}

std::vector<std::string> textColumn(TSqliteStatement& statement)
{
    std::vector<std::string> texts;
    while (statement.step())
        texts.push_back(statement.columnText(0));
    return texts;
}

// For the progress only: a file that cannot tell its size counts as empty.
std::uint64_t fileSize(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

} // namespace

std::string TNotesStore::defaultPath()
{
    const TStorePlace place = findNotesStore();
    if (!place.notice.empty())
        std::cerr << place.notice << std::endl;
    return place.path;
}

TNotesStore::TNotesStore(const std::string& path, TOpenMode mode, const TNotesStoreOptions& options)
    : m_options(options)
    , m_db(openStore(path, mode, options))
{
}

TNotesStore::~TNotesStore() = default;

const std::string& TNotesStore::path() const
{
    return m_db->path();
}

std::string TNotesStore::addAccount(const std::string& untrimmedName, const std::string& untrimmedPassword)
{
    const TSqliteRoutine routine(*m_db, "TNotesStore.addAccount");
    // A login drops blanks and control characters at the ends, so an account keeping them
    // could never log in.
    const std::string name = precomposedUtf8(Trim(untrimmedName));
    const std::string password = Trim(untrimmedPassword);
    checkAccountName(name, routine.name());
    if (password.empty())
        throw EBrindleError(routine.name(), "Please enter a password for the account \"" + name + "\".");
    // Hashed before the write lock is taken: hashing takes a noticeable moment.
    const std::string hash = hashPassword(password, "TNotesStore.addAccount");

    TSqliteTransaction transaction(*m_db);
    TSqliteStatement find(*m_db, "SELECT 1 FROM accounts WHERE name = ?");
    if (find.bind(1, name).step())
        throw EBrindleError(routine.name(), "The account \"" + name + "\" exists already.");
    TSqliteStatement(*m_db, "INSERT INTO accounts (name, password_hash) VALUES (?, ?)")
        .bind(1, name)
        .bind(2, hash)
        .run();
    transaction.commit();
    return name;
}

TLoginCheck TNotesStore::checkLogin(const std::string& name, const std::string& password) const
{
    const TSqliteRoutine routine(*m_db, "TNotesStore.checkLogin");
    TSqliteStatement find(*m_db, kFindAccount);
    if (!findAccount(find, name)) {
        passwordMatches(password, unknownAccountHash());
        return TLoginCheck::UnknownUser;
    }
    return passwordMatches(password, find.columnText(2)) ? TLoginCheck::Accepted : TLoginCheck::WrongPassword;
}

std::vector<std::string> TNotesStore::accountNames() const
{
    const TSqliteRoutine routine(*m_db, "TNotesStore.accountNames");
    TSqliteStatement statement(*m_db, "SELECT name FROM accounts ORDER BY name");
    return textColumn(statement);
}

// Every login sets the current account, and a login must not wait for an import, which holds
// the store's write lock for as long as it reads its file: so the name is kept in a file of
// its own beside the store, replaced in one step.
void TNotesStore::setCurrentAccount(const std::string& name)
{
    const TSqliteRoutine routine(*m_db, "TNotesStore.setCurrentAccount");
    TSqliteStatement find(*m_db, kFindAccount);
    requireAccount(find, *m_db, name);
    replaceFileOwnerOnly(currentAccountPath(), find.columnText(1), m_db->routine());
}

std::optional<std::string> TNotesStore::currentAccount() const
{
    const TSqliteRoutine routine(*m_db, "TNotesStore.currentAccount");
    if (std::optional<std::string> name
        = loadTrustedFile(currentAccountPath(), "current-account file", routine.name())) {
        TSqliteStatement find(*m_db, "SELECT 1 FROM accounts WHERE name = ?");
        return find.bind(1, *name).step() ? std::move(name) : std::nullopt;
    }
    // Stores from before kept the current account in a table.
    TSqliteStatement find(*m_db, "SELECT a.name FROM client_state s JOIN accounts a ON a.id = s.current_account_id");
    if (!find.step())
        return std::nullopt;
    return find.columnText(0);
}

std::string TNotesStore::currentAccountPath() const
{
    return m_db->path() + "-current-account";
}

std::vector<std::string> TNotesStore::tagNames(const std::string& account) const
{
    const TSqliteRoutine routine(*m_db, "TNotesStore.tagNames");
    // The unary plus keeps SQLite off the (account, fold key) index: reading the table in id
    // order needs no sorting and is several times faster for a large account, at the price
    // of passing over other accounts' tags.
    TSqliteStatement statement(*m_db, "SELECT name FROM tags WHERE +account_id = ? ORDER BY id");
    statement.bind(1, accountId(account));
    return textColumn(statement);
}

std::vector<std::string> TNotesStore::notebookNames(const std::string& account) const
{
    const TSqliteRoutine routine(*m_db, "TNotesStore.notebookNames");
    TSqliteStatement statement(*m_db, "SELECT name FROM notebooks WHERE account_id = ? ORDER BY name");
    statement.bind(1, accountId(account));
    return textColumn(statement);
}

TImportSummary TNotesStore::importEnex(const std::string& account, const std::string& enexPath,
                                       const TImportProgress& progress)
{
    return importEnexFiles(account, {enexPath}, progress).front();
}

std::vector<TImportSummary> TNotesStore::importEnexFiles(const std::string& account,
                                                         const std::vector<std::string>& enexPaths,
                                                         const TImportProgress& progress)
{
    const TSqliteRoutine routine(*m_db, "TNotesStore.importEnex");
    const std::int64_t id = accountId(account);
    checkNotebooksDiffer(enexPaths, m_db->routine());
    // Before the write lock: a file that cannot be read must not keep other programs waiting.
    std::uint64_t allBytes = 0;
    for (const std::string& path : enexPaths) {
        checkEnexFile(path, m_db->routine());
        allBytes += fileSize(path);
    }
    std::uint64_t bytesBefore = 0;
    TImportProgress overall;
    if (progress)
        overall = [&](std::uint64_t done, std::uint64_t) { progress(bytesBefore + done, allBytes); };
    std::vector<TImportSummary> summaries;
    TSqliteTransaction transaction(*m_db);
    for (const std::string& path : enexPaths) {
        summaries.push_back(importEnexNotes(*m_db, id, notebookNameForFile(path), path,
                                            {m_db->routine(), m_options.maxNoteContentBytes, overall}));
        bytesBefore += fileSize(path);
    }
    transaction.commit();
    return summaries;
}

std::vector<TNotebookSummary> TNotesStore::notebookSummaries(const std::string& account) const
{
    const TSqliteRoutine routine(*m_db, "TNotesStore.notebookSummaries");
    TSqliteStatement statement(*m_db, R"sql(
        SELECT b.name, COUNT(DISTINCT n.id), COUNT(DISTINCT t.tag_id)
        FROM notebooks b LEFT JOIN notes n ON n.notebook_id = b.id LEFT JOIN note_tags t ON t.note_id = n.id
        WHERE b.account_id = ? GROUP BY b.id ORDER BY b.name)sql");
    statement.bind(1, accountId(account));
    std::vector<TNotebookSummary> summaries;
    while (statement.step())
        summaries.push_back({statement.columnText(0), statement.columnInt(1), statement.columnInt(2)});
    return summaries;
}

TNoteQuery TNotesStore::readNoteQuery(const std::string& account, std::string_view query) const
{
    const TSqliteRoutine routine(*m_db, "TNotesStore.readNoteQuery");
    const std::int64_t id = accountId(account);
    if (const std::optional<std::string> tag = wholeTagOfQuery(query)) {
        TSqliteStatement find(*m_db, "SELECT 1 FROM tags WHERE account_id = ? AND fold_key = ?");
        if (find.bind(1, id).bind(2, tagFoldKey(*tag)).step())
            return {{{TNoteQueryField::Tag, *tag}}};
    }
    return parseNoteQuery(query);
}

std::vector<TNoteSummary> TNotesStore::findNotes(const std::string& account, const TNoteQuery& query) const
{
    const TSqliteRoutine routine(*m_db, "TNotesStore.findNotes");
    return searchNotes(*m_db, accountId(account), query);
}

std::string TNotesStore::noteContent(std::int64_t noteId) const
{
    const TSqliteRoutine routine(*m_db, "TNotesStore.noteContent");
    TSqliteStatement find(*m_db, "SELECT content FROM notes WHERE id = ?");
    if (!find.bind(1, noteId).step())
        throw EBrindleError(routine.name(), "There is no note " + std::to_string(noteId) + ".");
    return find.columnText(0);
}

// Called inside a public routine, whose name the error carries.
std::int64_t TNotesStore::accountId(const std::string& name) const
{
    TSqliteStatement find(*m_db, kFindAccount);
    requireAccount(find, *m_db, name);
    return find.columnInt(0);
}

} // namespace brindle
