// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "RaisedMessage.h"
#include "help/HelpCode.h"
#include "help/RegExprHolder.h"

namespace brindle {
namespace {

// The exact message GetMatch raises while no match is active, as after an ExecNext that found
// nothing.
const std::string kNoMatch
    = "(TRegExprHolder.getMatch) There is no current match active in the regular expression object.";
// Raised for any index above getNumMatches or below zero.
const std::string kInvalidIndex = "(TRegExprHolder.getMatch) Invalid index.";

TEST(RegExprHolderTest, EmptyPatternIsRefusedAndABadOneNamed)
{
    // Construction raises, so the lambda never gets as far as handing a holder to the TRef.
    EXPECT_EQ(raisedMessage([] { TRef<TRegExprHolder> holder(new TRegExprHolder("")); }),
              "(TRegExprHolder.Create) The regular expression can not be empty.");
    // The engine's compile error comes through with the holder's prefix, and the pattern is
    // appended; offset 9 is the length of "(unclosed", the point where the missing ")" was
    // expected.
    EXPECT_EQ(raisedMessage([] { TRef<TRegExprHolder> holder(new TRegExprHolder("(unclosed")); }),
              "(TRegExprHolder.Create) missing closing parenthesis at offset 9 of the regular expression (unclosed");
}

TEST(RegExprHolderTest, IsReferenceCountedMessageUserData)
{
    TRef<TRegExprHolder> holder(new TRegExprHolder("a"));
    // A fresh holder given to TRef has a count of one, so the TRef takes the holder over without
    // adding a reference of its own.
    EXPECT_EQ(holder->refCount(), 1);
    EXPECT_EQ(holder->getUserMessage(), "TRegExprHolder");
    // Both interface ids are answered, so one object serves as a regex holder and as
    // posted-message user data.
    EXPECT_TRUE(holder->supportsInterface(kIID_IRegExprHolder));
    EXPECT_TRUE(holder->supportsInterface(kIID_IPostMessageUserData));
    EXPECT_FALSE(holder->supportsInterface("{00000000-0000-0000-0000-000000000000}"));
}

// The include pattern: letter case counts, a dot matches line breaks, lazy up to the first ")%".
TEST(RegExprHolderTest, IncludePatternWalksItsMatches)
{
    TRef<TRegExprHolder> regex(new TRegExprHolder("%INCLUDE_FILE\\((.*?)\\)%"));
    // Before any Exec there is no match, so the count is zero rather than the pattern's one group.
    EXPECT_EQ(regex->getNumMatches(), 0);
    // The lowercase "%include_file(x)%" is passed over, so the first match is the second tag in
    // the text.
    ASSERT_TRUE(regex->Exec("a %include_file(x)% b %INCLUDE_FILE(one.rtf)% c %INCLUDE_FILE(tw\r\no) (x)%d"));
    // The count leaves out the whole match: one group gives 1, yet GetMatch(0) still returns the
    // whole match text.
    EXPECT_EQ(regex->getNumMatches(), 1);
    EXPECT_EQ(regex->GetMatch(0), "%INCLUDE_FILE(one.rtf)%");
    EXPECT_EQ(regex->GetMatch(1), "one.rtf");
    // Index 2 is one past the last group, so it is refused like a negative index.
    EXPECT_EQ(raisedMessage([&] { regex->GetMatch(2); }), kInvalidIndex);
    EXPECT_EQ(raisedMessage([&] { regex->GetMatch(-1); }), kInvalidIndex);
    ASSERT_TRUE(regex->ExecNext());
    // The lazy group stops at the first ")%", so it keeps the inner ")" followed by a space, and
    // the dot crosses the CRLF.
    EXPECT_EQ(regex->GetMatch(1), "tw\r\no) (x");
    // A failed ExecNext drops the current match, so the count falls back to 0 and GetMatch raises
    // instead of returning the last match.
    EXPECT_FALSE(regex->ExecNext());
    EXPECT_EQ(regex->getNumMatches(), 0);
    EXPECT_EQ(raisedMessage([&] { regex->GetMatch(0); }), kNoMatch);
    // Once the text is used up, further ExecNext calls keep answering false; they do not start
    // over from the beginning.
    EXPECT_FALSE(regex->ExecNext());
    // An empty group gives an empty string, not an error.
    EXPECT_TRUE(regex->matchOne("%INCLUDE_FILE()%"));
    EXPECT_EQ(regex->GetMatch(1), "");
}

TEST(RegExprHolderTest, BodyPatternIgnoresCaseAndSpansLines)
{
    // The inline flags (?si) set case folding and dot-matches-newline from the pattern itself. The
    // "\fswiss" in the font table is passed over because "\viewkind" has to come first, so the
    // "\fs20" after it is the one matched.
    TRef<TRegExprHolder> regex(new TRegExprHolder("(?si)\\{.*?\\\\viewkind.*?\\\\fs\\d+(.*?)\\}"));
    ASSERT_TRUE(regex->Exec("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\viewkind4\\uc1\\pard\\f0\\fs20 Click a "
                            "tag.\\par\r\n}"));
    EXPECT_EQ(regex->GetMatch(1), " Click a tag.\\par\r\n");
    // \d+ is greedy and takes all of "200", so the group begins at "x".
    ASSERT_TRUE(regex->Exec("{\\RTF1 \\VIEWKIND4\\FS200x}"));
    EXPECT_EQ(regex->GetMatch(1), "x");
    // "\fs" without digits fails \d+, and no later "\fs" follows, so there is no match at all.
    EXPECT_FALSE(regex->Exec("{\\rtf1 \\viewkind4\\fs Click}"));
}

// The count is the number of the last group that took part, not the pattern's group count;
// anchors hold at the ends of the whole text only.
TEST(RegExprHolderTest, GroupCountAndAnchors)
{
    TRef<TRegExprHolder> alternatives(new TRegExprHolder("(a)|(b)"));
    ASSERT_TRUE(alternatives->Exec("b"));
    EXPECT_EQ(alternatives->getNumMatches(), 2);
    // Group 1 took no part in this match, yet it reads as an empty string rather than raising.
    EXPECT_EQ(alternatives->GetMatch(1), "");
    EXPECT_EQ(alternatives->GetMatch(2), "b");
    ASSERT_TRUE(alternatives->Exec("a"));
    EXPECT_EQ(alternatives->getNumMatches(), 1);

    TRef<TRegExprHolder> anchored(new TRegExprHolder("^b$"));
    // Each ^ and $ is tried only at the ends of the whole text, never at the inner line breaks.
    EXPECT_FALSE(anchored->Exec("a\nb\nc"));
    EXPECT_TRUE(anchored->Exec("b"));

    TRef<TRegExprHolder> empty(new TRegExprHolder("x*"));
    ASSERT_TRUE(empty->Exec("ab"));
    int matches = 1;
    // After an empty match, ExecNext moves one character on; if it did not, it would find the same
    // empty match at offset 0 forever and this loop would never end.
    while (empty->ExecNext())
        ++matches;
    EXPECT_EQ(matches, 3); // before a, before b, at the end
}

// The one-pass test agrees with the expression, and keeps hopeless texts away from it.
TEST(RegExprHolderTest, BodyPrefilterAgreesWithTheExpression)
{
    THelpCodeScope scope;
    // Edge cases for the prefilter: empty text, a lone brace, "\fs" with no digits or with
    // letters, the wrong order, no closing brace, upper case, a misspelt word, and repeated or
    // interleaved words.
    const std::vector<std::string> texts = {
        "",
        "{",
        "{\\viewkind}",
        "{\\viewkind\\fs2}",
        "{\\viewkind\\fs}x}",
        "\\viewkind{\\fs2}",
        "{\\viewkind\\fs2",
        "{\\VIEWKIND \\FS9 }",
        "{\\viewkin\\fs2}",
        "{{{\\viewkind\\fs\\fs1}",
        "}\\viewkind{\\viewkind\\fs1}",
        "{\\viewkind\\fsx\\fs10}",
        "{\\viewkind\\fs1\\viewkind}",
    };
    for (const std::string& text : texts)
        EXPECT_EQ(mayHoldRtfBody(text), rtfBodyRegex().Exec(text)) << text;
}

} // namespace
} // namespace brindle
