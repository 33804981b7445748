// SPDX-License-Identifier: GPL-3.0-or-later
#include "localclient/store/SqliteDb.h"

#include <cerrno>
#include <cstdint>
#include <sqlite3.h>

#include "common/BrindleError.h"
#include "common/SystemError.h"

namespace brindle {

namespace {

// SQLITE_TRANSIENT without its C cast: SQLite copies the bound bytes at once, so a bound
// temporary may die before the statement runs.
const sqlite3_destructor_type kCopyBoundBytes
    = reinterpret_cast<sqlite3_destructor_type>(static_cast<std::intptr_t>(-1));

// A relative path starting with "file:" would be read as a URI where URIs are enabled;
// "./" keeps it a plain file name.
std::string plainFileName(const std::string& path)
{
    return path.starts_with('/') ? path : "./" + path;
}

} // namespace

TSqliteDb::TSqliteDb(const std::string& path, std::chrono::milliseconds busyTimeout, std::string_view routine)
    : m_path(path)
    , m_busyTimeout(busyTimeout)
    , m_routine(routine)
{
    const int rc = sqlite3_open_v2(plainFileName(path).c_str(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE, nullptr);
    if (rc != SQLITE_OK) {
        const int errnum = m_db != nullptr ? sqlite3_system_errno(m_db) : 0;
        const std::string reason = m_db != nullptr ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        sqlite3_close(m_db);
        throw EBrindleError(m_routine,
                            "Cannot open the notes store \"" + path + "\": " + reason
                                + (errnum != 0 ? " (" + systemErrorText(errnum) + ")" : std::string()));
    }
    sqlite3_busy_timeout(m_db, static_cast<int>(busyTimeout.count()));
}

TSqliteDb::~TSqliteDb()
{
    sqlite3_close(m_db);
}

void TSqliteDb::exec(const char* sql)
{
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        raise(rc);
}

std::int64_t TSqliteDb::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

void TSqliteDb::raise(int rc) const
{
    const std::string file = "\"" + m_path + "\": ";
    if ((rc & 0xff) == SQLITE_BUSY)
        throw EBrindleError(m_routine,
                            file + "the notes store is in use by another program (it stayed locked for "
                                + std::to_string(m_busyTimeout.count())
                                + " ms); try again when that program has finished.");
    // A full disk shows in SQLite as "database or disk is full", or, where the shared-memory file
    // of the write-ahead log cannot grow (even for reading), as "disk I/O error". The system's
    // error is kept only for input and output errors: after others it may be stale.
    const int primary = rc & 0xff;
    const int errnum = primary == SQLITE_IOERR || primary == SQLITE_FULL ? sqlite3_system_errno(m_db) : 0;
    if (primary == SQLITE_FULL || errnum == ENOSPC || errnum == EDQUOT)
        throw EBrindleError(m_routine,
                            file + "the disk is full (" + systemErrorText(errnum != 0 ? errnum : ENOSPC)
                                + "); make room on it and try again.");
    throw EBrindleError(
        m_routine, file + sqlite3_errmsg(m_db) + (errnum != 0 ? " (" + systemErrorText(errnum) + ")" : std::string()));
}

TSqliteStatement::TSqliteStatement(const TSqliteDb& db, std::string_view sql)
    : m_db(db)
{
    check(sqlite3_prepare_v2(db.handle(), sql.data(), static_cast<int>(sql.size()), &m_statement, nullptr));
}

TSqliteStatement::~TSqliteStatement()
{
    sqlite3_finalize(m_statement);
}

TSqliteStatement& TSqliteStatement::bind(int index, std::string_view text)
{
    // An empty view may have no data pointer, which SQLite would bind as NULL.
    const char* bytes = text.empty() ? "" : text.data();
    check(sqlite3_bind_text64(m_statement, index, bytes, text.size(), kCopyBoundBytes, SQLITE_UTF8));
    return *this;
}

TSqliteStatement& TSqliteStatement::bind(int index, std::int64_t value)
{
    check(sqlite3_bind_int64(m_statement, index, value));
    return *this;
}

bool TSqliteStatement::step()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        m_db.raise(rc);
    return false;
}

void TSqliteStatement::run()
{
    while (step()) { }
    reset();
}

void TSqliteStatement::reset()
{
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

std::string TSqliteStatement::columnText(int column) const
{
    return std::string(columnView(column));
}

std::string_view TSqliteStatement::columnView(int column) const
{
    const auto* text = sqlite3_column_text(m_statement, column);
    if (text == nullptr)
        return {};
    return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column))};
}

std::int64_t TSqliteStatement::columnInt(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

void TSqliteStatement::check(int rc) const
{
    if (rc != SQLITE_OK)
        m_db.raise(rc);
}

TSqliteTransaction::TSqliteTransaction(TSqliteDb& db)
    : m_db(db)
{
    m_db.exec("BEGIN IMMEDIATE");
}

TSqliteTransaction::~TSqliteTransaction()
{
    // Runs while an error unwinds, so it must not raise; should ROLLBACK itself fail,
    // SQLite has already rolled the transaction back (that is when it fails).
    if (m_open)
        sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void TSqliteTransaction::commit()
{
    m_db.exec("COMMIT");
    m_open = false;
}

} // namespace brindle
