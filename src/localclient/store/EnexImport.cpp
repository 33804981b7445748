// SPDX-License-Identifier: GPL-3.0-or-later
#include "localclient/store/EnexImport.h"

#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/BrindleError.h"
#include "common/TextHelpers.h"
#include "common/WideString.h"
#include "localclient/store/SqliteDb.h"
#include "localclient/store/TagNames.h"

namespace brindle {

namespace {

// Returns the id of the account's notebook with this exact name, inserting it when none exists, so
// importing a file a second time reaches the same notebook row instead of adding another of the
// same name.
std::int64_t notebookId(TSqliteDb& db, std::int64_t accountId, const std::string& name)
{
    TSqliteStatement find(db, "SELECT id FROM notebooks WHERE account_id = ? AND name = ?");
    find.bind(1, accountId).bind(2, name);
    if (find.step())
        return find.columnInt(0);
    TSqliteStatement(db, "INSERT INTO notebooks (account_id, name) VALUES (?, ?)")
        .bind(1, accountId)
        .bind(2, name)
        .run();
    return db.lastInsertRowId();
}

// The account's tags by fold key, looked up in the store once per import and then remembered.
class TTagIds
{
public:
    // Both statements are prepared once and rebound for every tag of every note that this writer
    // handles.
    TTagIds(TSqliteDb& db, std::int64_t accountId)
        : m_db(db)
        , m_accountId(accountId)
        , m_find(db, "SELECT id FROM tags WHERE account_id = ? AND fold_key = ?")
        , m_insert(db, "INSERT INTO tags (account_id, name, fold_key) VALUES (?, ?, ?)")
    {
    }

    // The first spelling seen names the tag; later spellings that differ only in case find it.
    // The name is precomposed already.
    std::int64_t idOf(const std::string& name)
    {
        // With "Work" and then "work" from any note of the file, the second call hits the cache
        // and returns the first id, and no second row is inserted.
        std::string key = tagFoldKey(name);
        if (const auto found = m_ids.find(key); found != m_ids.end())
            return found->second;
        // On a cache miss the tag may still exist from an earlier import, so the store is asked
        // before anything is inserted.
        const std::int64_t id = findOrInsert(name, key);
        m_ids.emplace(std::move(key), id);
        return id;
    }

    std::int64_t added() const { return m_added; }

private:
    std::int64_t findOrInsert(const std::string& name, const std::string& key)
    {
        m_find.bind(1, m_accountId).bind(2, key);
        const bool found = m_find.step();
        const std::int64_t id = found ? m_find.columnInt(0) : 0;
        // Reset before either return, so the statement can be bound again for the next tag that
        // misses the cache.
        m_find.reset();
        if (found)
            return id;
        m_insert.bind(1, m_accountId).bind(2, name).bind(3, key).run();
        // Counts only inserted rows, so a tag that was already in the store before this import is
        // not reported as new.
        ++m_added;
        return m_db.lastInsertRowId();
    }

    TSqliteDb& m_db;
    std::int64_t m_accountId;
    TSqliteStatement m_find;
    TSqliteStatement m_insert;
    std::unordered_map<std::string, std::int64_t> m_ids;
    std::int64_t m_added = 0;
};

// Writes one export file's notes into one notebook, linking their tags and collecting the tags it
// refuses.
class TNoteWriter
{
public:
    TNoteWriter(TSqliteDb& db, std::int64_t accountId, std::int64_t notebookId)
        : m_db(db)
        , m_notebookId(notebookId)
        , m_tags(db, accountId)
        , m_insertNote(db, "INSERT INTO notes (notebook_id, title, created, updated, content) VALUES (?, ?, ?, ?, ?)")
        // A tag repeated in one note, in any letter case, is linked once.
        , m_link(db, "INSERT OR IGNORE INTO note_tags (note_id, tag_id) VALUES (?, ?)")
    {
    }

    void write(const TEnexNote& note)
    {
        m_insertNote.bind(1, m_notebookId).bind(2, note.title).bind(3, note.created).bind(4, note.updated);
        m_insertNote.bind(5, note.content).run();
        // Read straight after the note insert, because idOf below may insert a tag and change the
        // last inserted row id.
        const std::int64_t noteId = m_db.lastInsertRowId();
        for (const std::string& exported : note.tags) {
            // Precomposing first lets a composed and a decomposed spelling of one tag reach idOf
            // as the same string.
            const std::string tag = precomposedUtf8(exported);
            // Such a tag is neither stored nor linked; it is only reported in the summary.
            if (holdsControlCharacter(tag))
                leaveOff(tag);
            else
                m_link.bind(1, noteId).bind(2, m_tags.idOf(tag)).run();
        }
        ++m_notes;
    }

    std::int64_t notes() const { return m_notes; }
    std::int64_t newTags() const { return m_tags.added(); }
    const std::vector<std::string>& tagsLeftOff() const { return m_leftOff; }

private:
    void leaveOff(const std::string& tag)
    {
        // The set detects repeats across all notes, while the vector keeps each refused tag once,
        // in the order first met.
        if (m_leftOffSeen.insert(tag).second)
            m_leftOff.push_back(tag);
    }

    TSqliteDb& m_db;
    std::int64_t m_notebookId;
    TTagIds m_tags;
    TSqliteStatement m_insertNote;
    TSqliteStatement m_link;
    std::int64_t m_notes = 0;
    std::vector<std::string> m_leftOff;
    std::unordered_set<std::string> m_leftOffSeen;
};

// The account's tags are the ones its notes carry: a tag whose last note went with a replaced
// notebook goes too.
void dropUncarriedTags(TSqliteDb& db, std::int64_t accountId)
{
    // Only run once all of the file's notes are linked, so a tag carried by a new note survives
    // while one left unlinked by the deleted notes goes.
    TSqliteStatement(db,
                     "DELETE FROM tags WHERE account_id = ? "
                     "AND NOT EXISTS (SELECT 1 FROM note_tags nt WHERE nt.tag_id = tags.id)")
        .bind(1, accountId)
        .run();
}

} // namespace

std::string notebookNameForFile(const std::string& path)
{
    // Only '/' separates folders: "/home/a/Recipes.enex" becomes "Recipes" before cleanedName.
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Requiring more than five characters keeps a file named just ".enex" from being cut to an
    // empty name.
    if (name.size() > 5 && EndsWith(name, ".enex", false))
        name.resize(name.size() - 5);
    return cleanedName(name);
}

void checkNotebooksDiffer(const std::vector<std::string>& files, std::string_view routine)
{
    // Keyed by notebook name; each value points into `files` at the first file that produced that
    // name.
    std::map<std::string, const std::string*> fileOfNotebook;
    for (const std::string& file : files) {
        // When emplace finds the name already there, `known` is the earlier entry, whose file is
        // named in the error.
        const auto [known, added] = fileOfNotebook.emplace(notebookNameForFile(file), &file);
        if (!added)
            throw EBrindleError(routine,
                                "The files \"" + *known->second + "\" and \"" + file
                                    + "\" would both become the notebook \"" + known->first
                                    + "\"; nothing was imported. Rename one of them or import them one at a time.");
    }
}

// The sink's exception is caught inside the parser's callback and raised again once expat returns,
// so it arrives here; every other error, such as a wrong root element, passes on to the caller.
void checkEnexStart(const std::string& path, std::string_view routine)
{
    // Thrown by the note sink to stop the reading once the first note has passed.
    struct TFirstNoteRead
    {
    };
    // Only the routine is set: the default content limit applies and no progress is reported.
    TEnexReadOptions options;
    options.routine = routine;
    try {
        readEnexFile(
            path, [](const TEnexNote&) { throw TFirstNoteRead(); }, options);
    } catch (const TFirstNoteRead&) {
    }
}

TImportSummary importEnexNotes(TSqliteDb& db, std::int64_t accountId, const std::string& notebook,
                               const std::string& path, const TEnexReadOptions& options)
{
    const std::int64_t id = notebookId(db, accountId, notebook);
    // Their tag links go with them (ON DELETE CASCADE); tags still carried keep their ids, and
    // with them their order.
    TSqliteStatement(db, "DELETE FROM notes WHERE notebook_id = ?").bind(1, id).run();

    // Created after the old notes are deleted, so only the notes of this file are written into the
    // notebook.
    TNoteWriter writer(db, accountId, id);
    readEnexFile(
        path, [&writer](const TEnexNote& note) { writer.write(note); }, options);
    dropUncarriedTags(db, accountId);
    // The counts cover this file alone; the refused tags are listed once each.
    return {notebook, writer.notes(), writer.newTags(), writer.tagsLeftOff()};
}

} // namespace brindle
