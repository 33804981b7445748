// SPDX-License-Identifier: GPL-3.0-or-later
#include "localclient/store/NotesSchema.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/BrindleError.h"
#include "common/WideString.h"
#include "localclient/store/SqliteDb.h"
#include "localclient/store/TagNames.h"

namespace brindle {

namespace {

// Written by the last statement of kCreateTables. Version 1 keyed tags by a simple one-to-one
// case folding of names that were not always precomposed; version 2 keys them by tagFoldKey.
constexpr std::int64_t kSchemaVersion = 2;

// Tag names are unique per account without regard to case: fold_key holds tagFoldKey(name)
// and carries the unique index, while name keeps the first spelling seen. Tag ids grow in the
// order tags are first seen, which is the order tagNames() gives.
constexpr const char* kCreateTables = R"sql(
CREATE TABLE accounts (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL
);
CREATE TABLE notebooks (
    id INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    UNIQUE (account_id, name)
);
CREATE TABLE notes (
    id INTEGER PRIMARY KEY,
    notebook_id INTEGER NOT NULL REFERENCES notebooks(id) ON DELETE CASCADE,
    title TEXT NOT NULL,
    created TEXT NOT NULL,
    updated TEXT NOT NULL,
    content TEXT NOT NULL
);
CREATE INDEX notes_by_notebook ON notes(notebook_id);
CREATE TABLE tags (
    id INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    fold_key TEXT NOT NULL
);
CREATE UNIQUE INDEX tags_by_key ON tags(account_id, fold_key);
CREATE TABLE note_tags (
    note_id INTEGER NOT NULL REFERENCES notes(id) ON DELETE CASCADE,
    tag_id INTEGER NOT NULL REFERENCES tags(id) ON DELETE CASCADE,
    PRIMARY KEY (note_id, tag_id)
) WITHOUT ROWID;
CREATE INDEX note_tags_by_tag ON note_tags(tag_id);
CREATE TABLE client_state (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    current_account_id INTEGER REFERENCES accounts(id) ON DELETE SET NULL
);
PRAGMA user_version = 2;
)sql";

std::int64_t schemaVersion(const TSqliteDb& db)
{
    TSqliteStatement statement(db, "PRAGMA user_version");
    return statement.step() ? statement.columnInt(0) : 0;
}

bool hasTables(const TSqliteDb& db)
{
    TSqliteStatement statement(db, "SELECT 1 FROM sqlite_master LIMIT 1");
    return statement.step();
}

void useWriteAheadLog(const TSqliteDb& db)
{
    TSqliteStatement statement(db, "PRAGMA journal_mode = WAL");
    if (!statement.step() || statement.columnView(0) != "wal")
        throw EBrindleError(db.routine(),
                            "\"" + db.path()
                                + "\": the notes store cannot use a write-ahead log (is its folder read-only?).");
}

// Runs only on a store without a schema; the version is read again inside the write lock, in
// case another program created the schema meanwhile.
void createSchema(TSqliteDb& db)
{
    TSqliteTransaction transaction(db);
    if (schemaVersion(db) != 0)
        return;
    if (hasTables(db))
        throw EBrindleError(db.routine(),
                            "\"" + db.path() + "\" is not a notes store: it holds another program's tables.");
    db.exec(kCreateTables);
    transaction.commit();
}

// Folds a version 1 tag into the kept tag of the same key: links the kept tag has already stay
// once, the rest move to it, and the tag goes.
void mergeTag(TSqliteDb& db, std::int64_t merged, std::int64_t kept)
{
    TSqliteStatement(db, "UPDATE OR IGNORE note_tags SET tag_id = ? WHERE tag_id = ?")
        .bind(1, kept)
        .bind(2, merged)
        .run();
    TSqliteStatement(db, "DELETE FROM tags WHERE id = ?").bind(1, merged).run();
}

// Gives every tag its precomposed name and its version 2 key. Tags that now share a key are one
// tag, as an import would have made them: the first one seen (the lowest id) keeps its name and
// takes the others' notes. The unique index goes while keys change, since a tag's new key may
// still be another's old one.
void upgradeTagKeys(TSqliteDb& db)
{
    TSqliteTransaction transaction(db);
    if (schemaVersion(db) != 1)
        return; // another program upgraded the store meanwhile
    struct TStoredTag
    {
        std::int64_t id;
        std::int64_t accountId;
        std::string name;
    };
    std::vector<TStoredTag> tags;
    TSqliteStatement scan(db, "SELECT id, account_id, name FROM tags ORDER BY id");
    while (scan.step())
        tags.push_back({scan.columnInt(0), scan.columnInt(1), scan.columnText(2)});

    db.exec("DROP INDEX tags_by_key");
    std::vector<std::pair<std::int64_t, std::int64_t>> merges;
    std::map<std::pair<std::int64_t, std::string>, std::int64_t> keptByKey;
    TSqliteStatement update(db, "UPDATE tags SET name = ?, fold_key = ? WHERE id = ?");
    for (const TStoredTag& tag : tags) {
        const std::string name = precomposedUtf8(tag.name);
        const auto [kept, isFirst] = keptByKey.emplace(std::make_pair(tag.accountId, tagFoldKey(name)), tag.id);
        if (isFirst)
            update.bind(1, name).bind(2, kept->first.second).bind(3, tag.id).run();
        else
            merges.emplace_back(tag.id, kept->second);
    }
    for (const auto& [merged, kept] : merges)
        mergeTag(db, merged, kept);
    db.exec("CREATE UNIQUE INDEX tags_by_key ON tags(account_id, fold_key); PRAGMA user_version = 2");
    transaction.commit();
}

} // namespace

void prepareNotesSchema(TSqliteDb& db)
{
    // Outside of any transaction: SQLite ignores these pragmas inside one.
    db.exec("PRAGMA foreign_keys = ON");
    useWriteAheadLog(db);
    // In WAL mode NORMAL cannot corrupt the store; a power cut may only lose the last import.
    db.exec("PRAGMA synchronous = NORMAL");
    // One import is one transaction, so the log can grow to the size of a large file; it is
    // cut back after each checkpoint.
    db.exec("PRAGMA journal_size_limit = 67108864");

    const std::int64_t version = schemaVersion(db);
    if (version > kSchemaVersion)
        throw EBrindleError(db.routine(), "\"" + db.path() + "\" was written by a newer version of this program.");
    if (version == 0)
        createSchema(db);
    else if (version == 1)
        upgradeTagKeys(db);
}

} // namespace brindle
