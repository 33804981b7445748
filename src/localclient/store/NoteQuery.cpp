// SPDX-License-Identifier: GPL-3.0-or-later
#include "localclient/store/NoteQuery.h"

#include "common/BrindleError.h"
#include "common/TextHelpers.h"

namespace brindle {

namespace {

// Marks "not found", as returned by string_view::find; closingQuote returns it when no quote
// closes the value.
constexpr std::size_t kNone = std::string_view::npos;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::size_t skipBlanks(std::string_view query, std::size_t at)
{
    while (at < query.size() && isBlank(query[at]))
        ++at;
    return at;
}

// The length of "name:" when a field prefix starts at `at`, else 0.
std::size_t fieldPrefixLength(std::string_view query, std::size_t at)
{
    std::size_t end = at;
    while (end < query.size() && isWordChar(query[end]))
        ++end;
    // Counts the word characters from `at` and requires a colon right after them, e.g. "tag:x" at
    // 0 gives 3 letters plus the colon, so 4. A bare "tag" at the end of the query, or a colon
    // with no word before it as in ":x", gives 0.
    return end > at && end < query.size() && query[end] == ':' ? end - at + 1 : 0;
}

bool startsTerm(std::string_view query, std::size_t at)
{
    return at < query.size() && (query[at] == '-' || fieldPrefixLength(query, at) > 0);
}

bool endsQuotedValue(std::string_view query, std::size_t quote)
{
    const std::size_t next = skipBlanks(query, quote + 1);
    // A quote closes the value when only blanks follow it up to the end, or when at least one
    // blank (next > quote + 1) and then a term start follow. In "a"b" -x" the quote before b
    // fails, so the value is a"b.
    return next == query.size() || (next > quote + 1 && startsTerm(query, next));
}

// The closing quote of a value whose opening quote is just before `from`.
std::size_t closingQuote(std::string_view query, std::size_t from)
{
    for (std::size_t at = query.find('"', from); at != kNone; at = query.find('"', at + 1))
        if (endsQuotedValue(query, at))
            return at;
    // Fallback when no quote passes the stricter test: in "a b" c the word c has no field prefix,
    // so the first pass fails and this pass takes the quote before the blank, giving the value a
    // b.
    for (std::size_t at = query.find('"', from); at != kNone; at = query.find('"', at + 1))
        if (at + 1 < query.size() && isBlank(query[at + 1]))
            return at;
    return kNone;
}

// Sets `known` to false and returns Text for any other name. readField then leaves the term a
// plain word, so "foo:bar" is searched as that whole text.
TNoteQueryField knownField(std::string_view name, bool& known)
{
    known = true;
    if (asciiEqualsIgnoreCase(name, "tag"))
        return TNoteQueryField::Tag;
    if (asciiEqualsIgnoreCase(name, "notebook"))
        return TNoteQueryField::Notebook;
    if (asciiEqualsIgnoreCase(name, "intitle"))
        return TNoteQueryField::InTitle;
    known = false;
    return TNoteQueryField::Text;
}

[[noreturn]] void raiseBadQuery(std::string_view query, const std::string& reason)
{
    throw EBrindleError("parseNoteQuery", "The search \"" + std::string(query) + "\" " + reason);
}

class TQueryReader
{
public:
    explicit TQueryReader(std::string_view query)
        : m_query(query)
    {
    }

    TNoteQuery read()
    {
        TNoteQuery result;
        // m_at is advanced only by readTerm and its helpers. Blanks are skipped before each term,
        // so trailing blanks add no empty term.
        for (m_at = skipBlanks(m_query, 0); m_at < m_query.size(); m_at = skipBlanks(m_query, m_at))
            result.terms.push_back(readTerm());
        return result;
    }

private:
    TNoteQueryTerm readTerm()
    {
        TNoteQueryTerm term;
        term.negated = m_query[m_at] == '-';
        // The ++ runs only for a negated term, because of short-circuit evaluation; a '-' at the
        // end or followed by a blank raises.
        if (term.negated && (++m_at == m_query.size() || isBlank(m_query[m_at])))
            raiseBadQuery(m_query, "has a '-' with no term after it.");
        // Taken after the '-', so the error message below quotes the term without its dash.
        const std::size_t termStart = m_at;
        readField(term);
        term.value = readValue();
        // As the names were trimmed when they were imported.
        if (term.field == TNoteQueryField::Tag)
            term.value = std::string(trimUnicodeSpaces(term.value));
        // Catches tag:"", a field prefix followed by a blank as in "tag: x", and a tag that trims
        // to nothing, such as tag:" ".
        if (term.value.empty())
            raiseBadQuery(m_query,
                          "has an empty term: \"" + std::string(m_query.substr(termStart, m_at - termStart)) + "\".");
        return term;
    }

    void readField(TNoteQueryTerm& term)
    {
        const std::size_t prefix = fieldPrefixLength(m_query, m_at);
        bool known = false;
        if (prefix > 0)
            term.field = knownField(m_query.substr(m_at, prefix - 1), known);
        if (known)
            m_at += prefix;
    }

    std::string readValue()
    {
        if (m_at < m_query.size() && m_query[m_at] == '"') {
            const std::size_t close = closingQuote(m_query, m_at + 1);
            if (close == kNone)
                raiseBadQuery(m_query, "has a quote without its closing quote.");
            // The quotes themselves are left out and any quotes inside are kept. m_at moves past
            // the closing quote, so the next read starts there.
            const std::string value(m_query.substr(m_at + 1, close - m_at - 1));
            m_at = close + 1;
            return value;
        }
        const std::size_t start = m_at;
        // An unquoted value runs to the next blank, so quotes inside it, as in a"b, stay literal.
        while (m_at < m_query.size() && !isBlank(m_query[m_at]))
            ++m_at;
        return std::string(m_query.substr(start, m_at - start));
    }

    std::string_view m_query;
    std::size_t m_at = 0;
};

} // namespace

TNoteQuery parseNoteQuery(std::string_view query)
{
    return TQueryReader(query).read();
}

std::optional<std::string> wholeTagOfQuery(std::string_view query)
{
    constexpr std::string_view kOpening = "tag:\"";
    const std::size_t start = skipBlanks(query, 0);
    std::size_t end = query.size();
    while (end > start && isBlank(query[end - 1]))
        --end;
    const std::string_view term = query.substr(start, end - start);
    // The size check rejects "tag:"" on its own, whose last character is the opening quote itself.
    // The opening is compared without regard to letter case, so "TAG:"" also matches.
    if (term.size() <= kOpening.size() || !asciiEqualsIgnoreCase(term.substr(0, kOpening.size()), kOpening)
        || term.back() != '"')
        return std::nullopt;
    std::string tag(trimUnicodeSpaces(term.substr(kOpening.size(), term.size() - kOpening.size() - 1)));
    // An empty or all-space tag, e.g. tag:"" or tag:"  ", gives nothing rather than an empty tag.
    if (tag.empty())
        return std::nullopt;
    return tag;
}

} // namespace brindle
