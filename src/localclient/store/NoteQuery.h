// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindle {

enum class TNoteQueryField
{
    Text, // a plain word or quoted phrase: found in the title or the content (ASCII case-blind)
    Tag, // tag:NAME, a whole tag name without regard to case
    Notebook, // notebook:NAME, a whole notebook name (ASCII case-blind)
    InTitle, // intitle:WORD, found in the title (ASCII case-blind)
};

struct TNoteQueryTerm
{
    TNoteQueryField field = TNoteQueryField::Text;
    std::string value;
    bool negated = false; // written with a leading '-': the notes WITHOUT the match

    bool operator==(const TNoteQueryTerm&) const = default;
};

// A note matches when it matches every term; an empty query matches every note.
struct TNoteQuery
{
    std::vector<TNoteQueryTerm> terms;

    bool operator==(const TNoteQuery&) const = default;
};

// Terms are separated by blanks. A term is [-][field:]value with field one of tag, notebook,
// intitle (any letter case); a word with another prefix is a plain word. A value is a word,
// or a quoted text that may itself hold quotes and blanks, since a tag name is passed on
// exactly as it is: it ends at the first '"' followed by the end of the query or by blanks
// and another term that starts with '-' or a field prefix (word characters and a colon);
// failing that, at the first '"' followed by a blank. Raises EBrindleError for a quote
// without its closing quote, an empty value and a lone '-'.
TNoteQuery parseNoteQuery(std::string_view query);

// The tag a query names when the whole query is one term tag:"..." (blanks around it and the
// field's letter case aside): everything between its first and its last quote, trimmed, read
// with no regard to what it holds. Nothing for a query of another shape.
std::optional<std::string> wholeTagOfQuery(std::string_view query);

} // namespace brindle
