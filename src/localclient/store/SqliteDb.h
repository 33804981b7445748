// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace brindle {

// A thin owner of one SQLite connection. Statements take outside values only through bound
// parameters; exec() is for fixed SQL text of our own.
//
// Errors name the routine currently working on the connection (see TSqliteRoutine), so a
// failure deep inside a statement still reads "(TNotesStore.importEnex) ...".
class TSqliteDb
{
public:
    // Opens an existing file for reading and writing; never creates one (the caller creates
    // the file itself, to choose its permissions). `routine` names errors outside any
    // TSqliteRoutine, the opening among them.
    TSqliteDb(const std::string& path, std::chrono::milliseconds busyTimeout, std::string_view routine);
    ~TSqliteDb();

    TSqliteDb(const TSqliteDb&) = delete;
    TSqliteDb& operator=(const TSqliteDb&) = delete;

    void exec(const char* sql);
    std::int64_t lastInsertRowId() const;

    sqlite3* handle() const { return m_db; }
    const std::string& path() const { return m_path; }
    std::string_view routine() const { return m_routine; }

    // Raises the error of the last failed call, with result code `rc`.
    [[noreturn]] void raise(int rc) const;

private:
    friend class TSqliteRoutine;

    std::string m_path;
    std::chrono::milliseconds m_busyTimeout;
    sqlite3* m_db = nullptr;
    mutable std::string_view m_routine;
};

// Names the routine working on a connection for the time it lives; nests.
class TSqliteRoutine
{
public:
    TSqliteRoutine(const TSqliteDb& db, std::string_view name)
        : m_db(db)
        , m_previous(db.m_routine)
    {
        db.m_routine = name;
    }
    ~TSqliteRoutine() { m_db.m_routine = m_previous; }

    TSqliteRoutine(const TSqliteRoutine&) = delete;
    TSqliteRoutine& operator=(const TSqliteRoutine&) = delete;

    // The routine's name, for the messages it raises itself.
    std::string_view name() const { return m_db.m_routine; }

private:
    const TSqliteDb& m_db;
    std::string_view m_previous;
};

// One prepared statement. Parameters are numbered from 1, columns from 0.
class TSqliteStatement
{
public:
    TSqliteStatement(const TSqliteDb& db, std::string_view sql);
    ~TSqliteStatement();

    TSqliteStatement(const TSqliteStatement&) = delete;
    TSqliteStatement& operator=(const TSqliteStatement&) = delete;

    TSqliteStatement& bind(int index, std::string_view text);
    TSqliteStatement& bind(int index, std::int64_t value);

    // True while a row is available.
    bool step();
    // Runs a statement that returns no rows, then makes it ready to run again.
    void run();
    // Makes the statement ready to run again with new parameters.
    void reset();

    std::string columnText(int column) const;
    std::string_view columnView(int column) const; // valid until the next step or reset
    std::int64_t columnInt(int column) const;

private:
    void check(int rc) const;

    const TSqliteDb& m_db;
    sqlite3_stmt* m_statement = nullptr;
};

// BEGIN IMMEDIATE at once, so a writer waits for the write lock up front instead of failing
// halfway when another connection wrote first. Rolled back unless committed.
class TSqliteTransaction
{
public:
    explicit TSqliteTransaction(TSqliteDb& db);
    ~TSqliteTransaction();

    TSqliteTransaction(const TSqliteTransaction&) = delete;
    TSqliteTransaction& operator=(const TSqliteTransaction&) = delete;

    void commit();

private:
    TSqliteDb& m_db;
    bool m_open = true;
};

} // namespace brindle
