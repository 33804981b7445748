// SPDX-License-Identifier: GPL-3.0-or-later
// The showNotes query on arbitrary text, and the way a tag reaches it: the parameter string
// for the client's tool splits into exactly its three arguments, and the query among them
// parses into that one tag.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "common/BrindleError.h"
#include "common/ShellArguments.h"
#include "common/TextHelpers.h"
#include "evernote/Evernote.h"
#include "localclient/store/NoteQuery.h"

namespace {

using namespace brindle;
using namespace brindle::fuzz;

void checkAnyQuery(std::string_view query)
{
    try {
        for (const TNoteQueryTerm& term : parseNoteQuery(query).terms)
            if (term.value.empty())
                propertyBroken("no term has an empty value", "query " + escaped(query));
    } catch (const EBrindleError&) {
    }
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A quote in a tag name followed by blanks and then by '-' or a field prefix ("word:") reads
// as the end of the quoted value and the start of another term: the query syntax cannot tell
// the two apart, and parseNoteQuery documents that it ends the value there.
bool hasQuoteBeforeTerm(std::string_view tag)
{
    for (std::size_t quote = tag.find('"'); quote != std::string_view::npos; quote = tag.find('"', quote + 1)) {
        std::size_t at = quote + 1;
        while (at < tag.size() && isBlank(tag[at]))
            ++at;
        if (at == quote + 1 || at == tag.size())
            continue;
        std::size_t word = at;
        while (word < tag.size() && isWordChar(tag[word]))
            ++word;
        if (tag[at] == '-' || (word > at && word < tag.size() && tag[word] == ':'))
            return true;
    }
    return false;
}

// The tag's query as the tool receives it must name the tag, trimmed as every tag name is;
// a blank tag gives an empty term, which is refused.
void checkTagQuery(const std::string& tag, const std::string& query)
{
    if (hasQuoteBeforeTerm(tag))
        return;
    const std::string expected = Trim(tag);
    try {
        const TNoteQuery parsed = parseNoteQuery(query);
        if (expected.empty() || parsed != TNoteQuery{{{TNoteQueryField::Tag, expected}}})
            propertyBroken("a tag's query parses into that one tag",
                           "tag " + escaped(tag) + ", query " + escaped(query) + ", "
                               + std::to_string(parsed.terms.size()) + " terms");
    } catch (const EBrindleError& error) {
        if (!expected.empty())
            propertyBroken("a tag's query parses into that one tag", "tag " + escaped(tag) + ": " + error.what());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = inputText(data, size);
    checkAnyQuery(text);

    // A command line cannot carry these, and showNotesParameters refuses them.
    const std::string tag = withoutBytes(text, std::string_view("\0\r\n", 3));
    const std::string parameters = showNotesParameters(tag);
    const TDynamicStringArray arguments = splitCommandLineArguments(parameters);
    const std::string query = "tag:\"" + tag + "\"";
    if (arguments != TDynamicStringArray{"showNotes", "/q", query})
        propertyBroken("the tool receives the tag's query as one argument",
                       "tag " + escaped(tag) + ", parameters " + escaped(parameters));
    checkTagQuery(tag, query);
    return 0;
}
