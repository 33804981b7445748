// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/TextHelpers.h"
#include "common/BrindleError.h"

#include <utility>

#include <gtest/gtest.h>

#include "common/Types.h"

namespace brindle {
namespace {

struct SplitCase
{
    std::string text;
    char separator;
    bool keepEmpty;
    TDynamicStringArray expected;
};

// The table shows that each piece is trimmed and that a leading separator yields an empty first
// piece while a trailing one adds no empty last piece. Empty input gives no pieces even when empty
// pieces are kept. For example, "  red  green " split on a blank gives two empty pieces for the
// two leading blanks, one for the double blank between the words, and none for the trailing blank.
TEST(TextHelpers, SplitCutsTrimsAndDropsEmptyPieces)
{
    const std::vector<SplitCase> cases = {
        {"  red  green ", ' ', false, {"red", "green"}},
        {"  red  green ", ' ', true, {"", "", "red", "", "green"}},
        {"", ' ', false, {}},
        {"", ' ', true, {}},
        {",a", ',', true, {"", "a"}},
        {"a,", ',', true, {"a"}},
        {"a,,b", ',', true, {"a", "", "b"}},
        {"a,,b", ',', false, {"a", "b"}},
        {" \t a\r\n ; b ", ';', false, {"a", "b"}},
        {"no-separator", ' ', true, {"no-separator"}},
        {"Café crème", ' ', false, {"Café", "crème"}},
    };
    // Each case is checked twice: against Split, which returns strings, and against SplitViews,
    // which fills a vector of views that the caller supplies.
    for (const SplitCase& c : cases) {
        EXPECT_EQ(Split(c.text, c.separator, c.keepEmpty), c.expected)
            << "'" << c.text << "' keepEmpty=" << c.keepEmpty;

        // The vector is seeded with a stale entry, so the exact comparison below proves that
        // SplitViews replaces the vector's contents rather than appending to them.
        std::vector<std::string_view> views{"stale"};
        SplitViews(c.text, c.separator, c.keepEmpty, views);
        // The views are copied into strings so that one expected array serves both functions.
        EXPECT_EQ(TDynamicStringArray(views.begin(), views.end()), c.expected) << "'" << c.text << "'";
    }
}

// Only the given separator splits the text, so the tab inside "alpha\tbeta" stays in the word, and
// leading or trailing blanks produce no empty words.
TEST(TextHelpers, ForEachWordYieldsViewsIntoTheText)
{
    const std::string text = "  alpha\tbeta  gamma ";
    std::vector<std::string_view> words;
    forEachWord(text, ' ', [&words](std::string_view word) { words.push_back(word); });
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0], "alpha\tbeta");
    EXPECT_EQ(words[1], "gamma");
    // These two pointer checks prove that the views point into text's own buffer and are not
    // copies, so they are only usable while text lives.
    EXPECT_GE(words[0].data(), text.data());
    EXPECT_LE(words[1].data() + words[1].size(), text.data() + text.size());
}

TEST(TextHelpers, TrimRemovesEveryByteUpTo32AtBothEnds)
{
    // Every byte from 0 through 32 is trimmable, control bytes such as 0x01 and 0x1f included,
    // while the blank inside "mid dle" stays.
    EXPECT_EQ(Trim(std::string("\x01\x1f \t\r\nmid dle \x20\x0b", 14)), "mid dle");
    // The explicit length keeps the embedded NUL bytes that a C string literal would cut off, and
    // NUL is trimmed like any other byte up to 32.
    EXPECT_EQ(Trim(std::string("\0a\0", 3)), "a");
    EXPECT_EQ(Trim(" \t "), "");
    EXPECT_EQ(Trim("\xC2\xA0x\xC2\xA0"), "\xC2\xA0x\xC2\xA0"); // bytes above 32 stay, even no-break space
    // The static_assert proves that TrimView can run in a constant expression.
    static_assert(TrimView("  x ") == "x");
}

// Unlike Trim, this strips multi-byte white-space characters at both ends, but only whole, valid
// sequences; malformed or truncated bytes are kept.
TEST(TextHelpers, TrimUnicodeSpacesAlsoDropsWideAndNoBreakSpaces)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\xC2\xA0\xC2\xA0", ""}, // no-break spaces only
        {"\xE3\x80\x80", ""}, // ideographic space
        {" \xE2\x80\x83tag\xE2\x80\xAF\t", "tag"}, // em space, narrow no-break space
        {"in\xC2\xA0side", "in\xC2\xA0side"}, // inside stays
        {"\xE2\x80\x8Bzero-width", "\xE2\x80\x8Bzero-width"}, // not white space
        {"bad\xA0", "bad\xA0"}, // a lone continuation byte is no space
        {"\xC2", "\xC2"}, // nor a cut-off lead byte
        {"x\xC2\xA0\xFF", "x\xC2\xA0\xFF"},
        {"\xE3\x80\x80\xE5\xAD\x97\xE3\x80\x80", "\xE5\xAD\x97"},
    };
    for (const auto& [text, trimmed] : cases)
        EXPECT_EQ(trimUnicodeSpaces(text), trimmed) << text;
}

TEST(TextHelpers, SplitOnce)
{
    // One SplitOnce row: the input, the separator string, whether both halves are trimmed, and the
    // expected pair.
    struct Case
    {
        std::string text;
        std::string separator;
        bool trim;
        TSplitOnceResult expected;
    };
    // Only the first separator splits, so "key=a=b" gives "key" and "a=b". The separator is found
    // without regard to case, and the halves keep their own case. A missing or empty separator
    // puts the whole text, trimmed if asked, in the first half and leaves the second half empty.
    const std::vector<Case> cases = {
        {" Name = Value ", "=", true, {"Name", "Value"}},
        {" Name = Value ", "=", false, {" Name ", " Value "}},
        {"abcNAMEdef", "name", false, {"abc", "def"}},
        {"key=", "=", false, {"key", ""}},
        {"key=a=b", "=", false, {"key", "a=b"}},
        {" whole text ", "", true, {"whole text", ""}},
        {"no separator", "=", false, {"no separator", ""}},
        {"", "=", true, {"", ""}},
        {"ÉtéXÉTÉ", "x", false, {"Été", "ÉTÉ"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitOnce(c.text, c.separator, c.trim), c.expected) << "'" << c.text << "' / '" << c.separator << "'";
}

// A true third argument makes the comparison case-sensitive. With false, only ASCII letters fold,
// and an empty prefix matches any text.
TEST(TextHelpers, StartsWithFoldsAsciiOnly)
{
    EXPECT_TRUE(StartsWith("Projects:Alpha", "projects:", false));
    EXPECT_FALSE(StartsWith("Projects:Alpha", "projects:", true));
    EXPECT_TRUE(StartsWith("Projects:Alpha", "Projects:", true));
    EXPECT_FALSE(StartsWith("ab", "abc", false));
    EXPECT_TRUE(StartsWith("", "", true));
    EXPECT_TRUE(StartsWith("anything", "", false));
    EXPECT_FALSE(StartsWith("École", "école", false)); // É/é are not ASCII letters
}

// Unlike StartsWith, a false third argument folds non-ASCII letters too, so "CAFÉ" ends with
// "café".
TEST(TextHelpers, EndsWithUsesLocaleComparison)
{
    EXPECT_TRUE(EndsWith("line\\par", "\\par", true));
    EXPECT_FALSE(EndsWith("par", "\\par", true));
    EXPECT_TRUE(EndsWith("Menu CAFÉ", "café", false));
    EXPECT_FALSE(EndsWith("Menu CAFÉ", "café", true));
    EXPECT_TRUE(EndsWith("x", "", true));
    // A suffix that cuts through a two-byte character leaves an invalid byte that only matches itself.
    EXPECT_FALSE(EndsWith("é", "\xA9x", false));
    EXPECT_TRUE(EndsWith("é", "\xA9", false));
}

TEST(TextHelpers, LocaleEqualsFoldsBeyondAscii)
{
    // Two strings and whether they should be equal when case is ignored; case-sensitive equality
    // is expected to be plain byte equality.
    struct Case
    {
        std::string a;
        std::string b;
        bool equalWithoutCase;
    };
    // Covers one-to-one folds beyond ASCII, length-changing folds that are not applied, and
    // malformed sequences, which equal only identical bytes.
    const std::vector<Case> cases = {
        {"Café", "CAFÉ", true},
        {"ΣΊΣΥΦΟΣ", "σίσυφοσ", true},
        {"straße", "STRASSE", false}, // no length-changing folds
        {"Kelvin \u212A", "kelvin k", true},
        {"abc", "abcd", false},
        {"", "", true},
        {"bad\xFF", "BAD\xFF", true}, // invalid bytes compare as themselves...
        {"bad\xFF", "bad\xFE", false}, // ...and only equal themselves
        {"\xC3", "\xC3\xA9", false}, // truncated sequence is not the full letter
        {"\xC0\xAF", "/", false}, // overlong form is not the character it encodes
        {"\xED\xA0\x80", "\xED\xA0\x80", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(localeEquals(c.a, c.b, false), c.equalWithoutCase) << "'" << c.a << "' vs '" << c.b << "'";
        // With case sensitivity on, the result must match std::string's ==, so every row also
        // checks that path.
        EXPECT_EQ(localeEquals(c.a, c.b, true), c.a == c.b) << "'" << c.a << "' vs '" << c.b << "'";
    }
}

TEST(TextHelpers, ReplaceStringFindsWithoutCaseAndKeepsTheRest)
{
    // The text, the string to search for, its replacement, and the expected result.
    struct Case
    {
        std::string text;
        std::string search;
        std::string replacement;
        std::string expected;
    };
    // The search ignores case, non-ASCII included, and scans left to right without overlap, so
    // "aaa" with "aa" gives "ba". Inserted text is never rescanned, and an empty search leaves the
    // text unchanged.
    const std::vector<Case> cases = {
        {"One one ONE", "one", "x", "x x x"},
        {"aaa", "aa", "b", "ba"}, // no overlap
        {"abc", "b", "bb", "abbc"}, // the inserted text is not searched again
        {"Tag CAFÉ and café", "Café", "[c]", "Tag [c] and [c]"},
        {"KEEP case Here", "case", "Word", "KEEP Word Here"},
        {"text", "", "x", "text"},
        {"", "a", "b", ""},
        {"\xFF"
         "é\xFF",
         "É", "e",
         "\xFF"
         "e\xFF"},
        {"Été", "\xA9", "?", "Été"}, // a continuation byte never matches inside a character
        {"C:\\Data\\", "\\", "/", "C:/Data/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceString(c.text, c.search, c.replacement), c.expected) << "'" << c.text << "'";
}

TEST(TextHelpers, SmallReplacements)
{
    // Each backslash is doubled, so the two backslashes in "C:\Data\" become four.
    EXPECT_EQ(escapeBackslashes("C:\\Data\\"), "C:\\\\Data\\\\");
    EXPECT_EQ(escapeBackslashes(""), "");
    EXPECT_EQ(ReplaceChar("a/b/c", '/', '\\'), "a\\b\\c");
    EXPECT_EQ(ReplaceChar("", 'a', 'b'), "");
    // The separator goes only between items, so a single item gets none and an empty list gives an
    // empty string.
    EXPECT_EQ(implode({'a', 'b', 'c'}, ", "), "a, b, c");
    EXPECT_EQ(implode({'a'}, ","), "a");
    EXPECT_EQ(implode({}, ","), "");
}

TEST(TextHelpers, NameValuePairLookup)
{
    // Both "Alpha" and "alpha" are present so that the two modes pick different entries.
    const TDynamicNameValuePairArray pairs = {{"Alpha", "1"}, {"ÉTÉ", "2"}, {"alpha", "3"}};
    // A case-insensitive lookup returns the first match, index 0, and a case-sensitive one the
    // exact entry, index 2. No match gives -1.
    EXPECT_EQ(inArrayNdx_nameValuePairs("alpha", pairs, false), 0);
    EXPECT_EQ(inArrayNdx_nameValuePairs("alpha", pairs, true), 2);
    // The case-insensitive lookup folds non-ASCII letters as well.
    EXPECT_EQ(inArrayNdx_nameValuePairs("été", pairs, false), 1);
    EXPECT_EQ(inArrayNdx_nameValuePairs("été", pairs, true), -1);
    EXPECT_EQ(inArrayNdx_nameValuePairs("x", {}, false), -1);
    EXPECT_TRUE(inArray_nameValuePairs("ALPHA", pairs, false));
    EXPECT_FALSE(inArray_nameValuePairs("ALPHA", pairs, true));
}

TEST(TextHelpers, MergeKeepsFirstOccurrenceAndNoEmptyNames)
{
    // A second-array name already present, compared without case, is skipped, so "a" loses to "A".
    // Empty names are dropped from either array, and new names follow the first array's entries in
    // order.
    EXPECT_EQ(mergeNameValuePairArray({{"A", "1"}, {"b", "2"}}, {{"a", "3"}, {"", "4"}, {"C", "5"}}),
              (TDynamicNameValuePairArray{{"A", "1"}, {"b", "2"}, {"C", "5"}}));
    // Duplicates inside the first array are removed too, and the first occurrence wins.
    EXPECT_EQ(mergeNameValuePairArray({{"x", "1"}, {"X", "2"}}, {}), (TDynamicNameValuePairArray{{"x", "1"}}));
    EXPECT_EQ(mergeNameValuePairArray({{"", "1"}}, {{"", "2"}}), TDynamicNameValuePairArray{});
    EXPECT_EQ(mergeNameValuePairArray({}, {}), TDynamicNameValuePairArray{});
}

// What users read: the routine names that begin the lines of an error go, text in parentheses
// that is no routine name stays.
TEST(WithoutRoutines, DropsTheRoutineNamesThatBeginLines)
{
    // Stripping repeats while lines start with a parenthesized name and a blank, so both names go
    // in the second row. Lines begin after "\n" or "\r\n". A parenthesis holding a blank, an empty
    // one, one in mid-line, or one with no blank after it stays.
    const std::pair<std::string, std::string> cases[] = {
        {"(TNotesClientWindow) \"a.enex\" line 2: no export", "\"a.enex\" line 2: no export"},
        {"(A.b) (host::inner) nested", "nested"},
        {"Not added:\n(R) first\r\n(S) second", "Not added:\nfirst\r\nsecond"},
        {"(a note) stays", "(a note) stays"},
        {"() stays", "() stays"},
        {"mid (R) line stays", "mid (R) line stays"},
        {"(R)no blank after", "(R)no blank after"},
        {"", ""},
    };
    for (const auto& [message, expected] : cases)
        EXPECT_EQ(withoutRoutines(message), expected) << message;
}

} // namespace
} // namespace brindle
