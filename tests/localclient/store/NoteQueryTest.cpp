// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "NotesTestSupport.h"
#include "localclient/store/NoteQuery.h"

namespace brindle::notestest {
namespace {

using ::testing::ElementsAre;

using F = TNoteQueryField;

// Each case gives a query and the terms parseNoteQuery must yield, in order; a third value of true
// marks a term written with a leading '-'. Field names match in any case ("TAG:", "NoteBook:"). A
// colon after an unknown word keeps the whole word as Text, as in "10:30". A '-' inside a value
// ("tag:-draft", "tag:\"-x\"") stays part of that value and negates nothing. Quoted values lose
// their outer quotes and surrounding blanks; backslashes are kept as typed.
TEST(NoteQuery, TermsFieldsAndQuotedValues)
{
    // One parse case: the raw query and the full list of terms expected from it.
    struct Case
    {
        std::string query;
        std::vector<TNoteQueryTerm> expected;
    };
    // A quoted value runs to the last quote-then-blank that comes before the next field term, so
    // inner quotes survive. "tag:\"a\" b\" intitle:c" gives the tag `a" b` because the quote
    // before " intitle:" closes it. When only plain words follow, the value ends at the first
    // quote followed by a blank, and the rest becomes Text terms.
    const std::vector<Case> cases = {
        {"", {}},
        {"  \t ", {}},
        {"budget", {{F::Text, "budget"}}},
        {"tag:urgent  intitle:Plan", {{F::Tag, "urgent"}, {F::InTitle, "Plan"}}},
        {"TAG:x NoteBook:Work", {{F::Tag, "x"}, {F::Notebook, "Work"}}},
        {"tag:\"a b\" notebook:\"My Notes\"", {{F::Tag, "a b"}, {F::Notebook, "My Notes"}}},
        // A tag holding quotes and blanks, as the program passes it on.
        {"tag:\"say \"hi\" now\"", {{F::Tag, "say \"hi\" now"}}},
        {"tag:\"say \"hi\" now\" -tag:done", {{F::Tag, "say \"hi\" now"}, {F::Tag, "done", true}}},
        {"tag:\"a\" b\" intitle:c", {{F::Tag, "a\" b"}, {F::InTitle, "c"}}},
        {"tag:\"\"quoted\"\"", {{F::Tag, "\"quoted\""}}},
        // Without another term after it, the value ends at the first quote before a blank.
        {"tag:\"say \"hi\" now\" budget", {{F::Tag, "say \"hi"}, {F::Text, "now\""}, {F::Text, "budget"}}},
        {"tag:back\\slash tag:\"C:\\dir\\\"", {{F::Tag, "back\\slash"}, {F::Tag, "C:\\dir\\"}}},
        {"tag:\"  padded \"", {{F::Tag, "padded"}}},
        {"tag:Caf\xC3\xA9 \"\xC3\xBC ber\"", {{F::Tag, "Caf\xC3\xA9"}, {F::Text, "\xC3\xBC ber"}}},
        {"tag:-draft tag:\"-x\" -tag:done -word",
         {{F::Tag, "-draft"}, {F::Tag, "-x"}, {F::Tag, "done", true}, {F::Text, "word", true}}},
        {"10:30 http://host/x", {{F::Text, "10:30"}, {F::Text, "http://host/x"}}},
    };
    // The query is streamed after the check so that a failing case names itself.
    for (const Case& c : cases)
        EXPECT_EQ(parseNoteQuery(c.query).terms, c.expected) << c.query;
}

// Each refused query raises a message that quotes the query as typed, followed by the reason.
// "tag:\"open\"ended" counts as unclosed because its quote is followed by a letter, not a blank or
// the end. "tag:\" \"" is empty once its blanks are trimmed. A lone '-' is refused, whether in the
// middle or at the end.
TEST(NoteQuery, BadQueriesAreRefusedWithTheQuery)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"tag:\"open", "has a quote without its closing quote."},
        {"tag:\"open\"ended", "has a quote without its closing quote."},
        {"a tag: b", "has an empty term: \"tag:\"."},
        {"tag:\"\"", "has an empty term: \"tag:\"\"\"."},
        {"tag:\" \"", "has an empty term: \"tag:\" \"\"."},
        {"a - b", "has a '-' with no term after it."},
        {"a -", "has a '-' with no term after it."},
    };
    // The expected text is the fixed "(parseNoteQuery)" prefix, the query in quotes, then the
    // reason from the table.
    for (const auto& [query, expected] : cases)
        EXPECT_EQ(raisedMessage([&] { parseNoteQuery(query); }),
                  "(parseNoteQuery) The search \"" + query + "\" " + expected)
            << query;
}

// Results must match every term and come newest first. "Garden plan" was created earliest but
// updated last, and it comes first. "Budget" and "Another plan" share a creation time, and
// "Another plan" is listed first.
TEST_F(NotesStoreTest, FindNotesMatchesEveryTermNewestFirst)
{
    // Tags holding a quote, a backslash, non-ASCII bytes, a leading minus and a blank: each would
    // be misread if the quoting in the query were not kept.
    const std::vector<std::string> oddTags = {"say \"hi\" now", "back\\slash",
                                              "\xC3\x9C"
                                              "ber",
                                              "-draft", "a b"};
    import("Odd.enex",
           {TTestNote("odd 0", {oddTags[0]}).withCreated("20240100T000000Z"),
            TTestNote("odd 1", {oddTags[1]}).withCreated("20240101T000000Z"),
            TTestNote("odd 2", {oddTags[2]}).withCreated("20240102T000000Z"),
            TTestNote("odd 3", {oddTags[3]}).withCreated("20240103T000000Z"),
            TTestNote("odd 4", {oddTags[4]}).withCreated("20240104T000000Z")});
    import("Plans.enex",
           {TTestNote("Garden plan", {"home"})
                .withCreated("20230101T000000Z")
                .withUpdated("20240601T000000Z")
                .withContent("<en-note>Buy SEEDS</en-note>"),
            TTestNote("Budget", {"home", "money"}).withCreated("20240301T000000Z"),
            TTestNote("Another plan", {"home"}).withCreated("20240301T000000Z")});

    // Quoting each odd tag in full finds its own note and no other.
    for (std::size_t i = 0; i < oddTags.size(); ++i)
        EXPECT_THAT(titles("tag:\"" + oddTags[i] + "\""), ElementsAre("odd " + std::to_string(i))) << oddTags[i];
    // The two tags sit on different notes, and every term must match, so nothing is found. This
    // also shows that case folding reaches the non-ASCII letter.
    EXPECT_THAT(titles("tag:\"SAY \"HI\" NOW\" tag:\xC3\xBC"
                       "BER"),
                ElementsAre());
    // Upper case in the query still finds the tag, inner quotes included.
    EXPECT_THAT(titles("tag:\"SAY \"HI\" NOW\""), ElementsAre("odd 0"));
    EXPECT_THAT(titles("tag:\xC3\xBC"
                       "BER"),
                ElementsAre("odd 2"));

    // Tag matching ignores case.
    EXPECT_THAT(titles("tag:HOME"), ElementsAre("Garden plan", "Another plan", "Budget"));
    // A negated tag drops every note carrying it, so "Budget" goes.
    EXPECT_THAT(titles("tag:home -tag:money"), ElementsAre("Garden plan", "Another plan"));
    // A plain word matches titles in any case.
    EXPECT_THAT(titles("tag:home plan"), ElementsAre("Garden plan", "Another plan"));
    // A plain word also matches the note's content, here written in capitals.
    EXPECT_THAT(titles("seeds"), ElementsAre("Garden plan"));
    EXPECT_THAT(titles("intitle:PLAN -intitle:garden"), ElementsAre("Another plan"));
    // "%" must match only itself: although every note in Plans has a title, none contains a '%',
    // so the result is empty.
    EXPECT_THAT(titles("notebook:plans intitle:%"), ElementsAre());
    // The notebook name comes from the import file's name without ".enex", and it matches in any
    // case.
    EXPECT_THAT(titles("notebook:plans"), ElementsAre("Garden plan", "Another plan", "Budget"));
    // The summary reports the notebook with the case it was imported under.
    EXPECT_EQ(m_store->findNotes("alice", parseNoteQuery("intitle:budget")).at(0).notebook, "Plans");
}

// Tags holding quotes, minus signs and field names, as the program passes them on: each finds
// its own note and no other, although the plain reading of the query would find others, none,
// or refuse it.
TEST_F(NotesStoreTest, AQueryThatIsOneWholeTagFindsThatTag)
{
    // Each tag is built so that wrapping it as tag:"..." reads, term by term, as other terms, some
    // of which would negate, name another field, or leave a dangling '-'.
    const std::vector<std::string> hostile = {"a\" -tag:\"b",       "aa\" -", "x\" tag:\"y", "x\" notebook:\"Plans",
                                              "x\" intitle:Budget", "\" --",  "-\"",         "\"a\" b\""};
    std::vector<TTestNote> notes;
    for (std::size_t i = 0; i < hostile.size(); ++i)
        notes.push_back(TTestNote("hostile " + std::to_string(i), {hostile[i]}));
    // Decoy notes whose tags equal the pieces that a term-by-term reading would pull out of the
    // hostile tags.
    for (const std::string decoy : {"a", "b", "aa", "x", "y"})
        notes.push_back(TTestNote(decoy, {decoy}));
    import("Odd.enex", notes);
    import("Plans.enex", {TTestNote("Budget", {"x"})});

    // The query goes through readNoteQuery, which knows the account's tags. A query that is
    // exactly one quoted, existing tag is therefore taken whole instead of parsed.
    const auto found = [&](const std::string& query) {
        std::vector<std::string> result;
        for (const TNoteSummary& note : m_store->findNotes("alice", m_store->readNoteQuery("alice", query)))
            result.push_back(note.title);
        return result;
    };
    for (std::size_t i = 0; i < hostile.size(); ++i)
        EXPECT_THAT(found("tag:\"" + hostile[i] + "\""), ElementsAre("hostile " + std::to_string(i))) << hostile[i];
    // Blanks around the query and upper case still give the whole tag `A" -TAG:"B`, which matches
    // hostile 0 without regard to case.
    EXPECT_THAT(found(" TAG:\"A\" -TAG:\"B\" "), ElementsAre("hostile 0"));

    // Not one whole tag: read term by term, as before.
    EXPECT_THAT(found("tag:\"a\" -tag:\"y\""), ElementsAre("a"));
    // `x" intitle:"Budget` is not a tag either, so both terms apply and only the Plans note tagged
    // x matches.
    EXPECT_THAT(found("tag:\"x\" intitle:\"Budget\""), ElementsAre("Budget"));
    // `zz" -` is no existing tag, so the normal parse runs and refuses the dangling '-'.
    EXPECT_EQ(raisedMessage([&] { found("tag:\"zz\" -"); }),
              "(parseNoteQuery) The search \"tag:\"zz\" -\" has a '-' with no term after it.");
    // An unknown account is refused before the query is read.
    EXPECT_EQ(raisedMessage([&] { m_store->readNoteQuery("bob", "tag:\"a\""); }),
              "(TNotesStore.readNoteQuery) There is no account \"bob\".");
}

// wholeTagOfQuery accepts only a query that, after blanks, starts with tag: in any case, then a
// quote, and ends with a quote. It returns what lies between the outer quotes, trimmed.
// "tag:\"\"\"" gives a single quote. It returns nothing when the value is empty or only blanks,
// when it is unclosed or unquoted, when it is negated, when it names another field, or when text
// follows the last quote.
TEST(NoteQuery, WholeTagOfQueryTakesEverythingBetweenTheOuterQuotes)
{
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"tag:\"a\" -tag:\"b\"", "a\" -tag:\"b"},
        {" \tTag:\"  padded \" ", "padded"},
        {"tag:\"\"\"", "\""},
        {"tag:\"\"", std::nullopt},
        {"tag:\" \"", std::nullopt},
        {"tag:\"", std::nullopt},
        {"tag:plain", std::nullopt},
        {"-tag:\"a\"", std::nullopt},
        {"notebook:\"a\"", std::nullopt},
        {"tag:\"a\" b", std::nullopt},
    };
    for (const auto& [query, expected] : cases)
        EXPECT_EQ(wholeTagOfQuery(query), expected) << query;
}

} // namespace
} // namespace brindle::notestest
