// SPDX-License-Identifier: GPL-3.0-or-later
#include "localclient/store/NoteSearch.h"

#include <string>

#include "common/TextHelpers.h"
#include "localclient/store/SqliteDb.h"
#include "localclient/store/TagNames.h"

namespace brindle {

namespace {

// The statement is put together from the fixed fragments below only; every value of the query
// reaches SQLite as a bound parameter, ?1 being the account.
constexpr std::string_view kSelect = "SELECT n.id, n.title, nb.name, n.created, n.updated FROM notes n "
                                     "JOIN notebooks nb ON nb.id = n.notebook_id WHERE nb.account_id = ?1";
// A note with an empty updated date sorts by its created date, and the dates are compared as text.
// Title and then id break ties, so equal dates still come back in a fixed order.
constexpr std::string_view kOrder = " ORDER BY CASE WHEN n.updated <> '' THEN n.updated ELSE n.created END DESC, "
                                    "n.title, n.id";

// SQLite's lower() folds ASCII letters only, so the value is folded the same way.
std::string asciiLower(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

// Only `parameter`, a placeholder such as "?3", is spliced in. The tag test compares the stored
// fold_key within the same account (?1), and the notebook test matches the whole name with NOCASE.
std::string condition(TNoteQueryField field, const std::string& parameter)
{
    switch (field) {
    case TNoteQueryField::Tag:
        return "n.id IN (SELECT nt.note_id FROM tags t JOIN note_tags nt ON nt.tag_id = t.id "
               "WHERE t.account_id = ?1 AND t.fold_key = "
            + parameter + ")";
    case TNoteQueryField::Notebook:
        return "nb.name = " + parameter + " COLLATE NOCASE";
    case TNoteQueryField::InTitle:
        return "instr(lower(n.title), " + parameter + ") > 0";
    case TNoteQueryField::Text:
        return "(instr(lower(n.title), " + parameter + ") > 0 OR instr(lower(n.content), " + parameter + ") > 0)";
    }
    // Reached only for a value outside the enum. "0" is false in SQLite, so such a term matches no
    // note.
    return "0";
}

// Each value must be prepared the way its condition's column is: the tag goes through tagFoldKey
// to compare with fold_key, and text is lowered to compare with lower(title/content).
std::string boundValue(const TNoteQueryTerm& term)
{
    switch (term.field) {
    case TNoteQueryField::Tag:
        return tagFoldKey(term.value);
    case TNoteQueryField::Notebook:
        return term.value;
    case TNoteQueryField::InTitle:
    case TNoteQueryField::Text:
        return asciiLower(term.value);
    }
    return term.value;
}

std::string placeholder(int number)
{
    std::string text(1, '?');
    text += std::to_string(number);
    return text;
}

std::string statementText(const TNoteQuery& query)
{
    std::string sql(kSelect);
    // The placeholders start at ?2 in term order, e.g. two terms give ?2 and ?3. searchNotes binds
    // its values in the same order, so both loops must stay in step.
    int parameter = 2;
    for (const TNoteQueryTerm& term : query.terms) {
        // Each term is wrapped in parentheses so that NOT applies to the whole condition,
        // including the OR of a Text term.
        sql += term.negated ? " AND NOT (" : " AND (";
        sql += condition(term.field, placeholder(parameter++));
        sql += ')';
    }
    sql += kOrder;
    return sql;
}

} // namespace

std::vector<TNoteSummary> searchNotes(const TSqliteDb& db, std::int64_t accountId, const TNoteQuery& query)
{
    TSqliteStatement statement(db, statementText(query));
    statement.bind(1, accountId);
    int parameter = 2;
    for (const TNoteQueryTerm& term : query.terms)
        statement.bind(parameter++, boundValue(term));

    std::vector<TNoteSummary> notes;
    // The column indexes follow the order of kSelect: id, title, notebook name, created, updated.
    while (statement.step())
        notes.push_back({statement.columnInt(0), statement.columnText(1), statement.columnText(2),
                         statement.columnText(3), statement.columnText(4)});
    return notes;
}

} // namespace brindle
