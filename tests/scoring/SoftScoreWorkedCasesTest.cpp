// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "LiteralSoftScore.h"
#include "scoring/MatchMarkerScorer.h"
#include "scoring/SoftScoreRedux.h"

namespace brindle {
namespace {

struct WorkedCase
{
    const char* a;
    const char* b;
    bool decay;
    bool byWords;
    std::int32_t score;
    std::int32_t pct;
};

// The worked examples of the scorer, each checked against the library and the literal oracle
// (which is only trusted because it reproduces them).
const WorkedCase kWorkedCases[] = {
    {"abc", "abc", false, false, 6, 100},
    {"ab", "ba", false, false, 2, 50},
    {"ab", "abc", false, false, 4, 100},
    {"aa", "aaa", false, false, 5, 125}, // a percentage above 100
    {"a", "b", false, false, 0, 0},
    {"abc", "abc", true, false, 5, 100}, // 2 + 1.8 + 1.62 = 5.42, truncated
    {"robotics", "robot", true, true, 8, 72},
    {"robotics", "Robotics", true, true, 9, 81}, // letter case counts
    {"robot arm", "robot", true, true, 16, 100}, // "arm" adds the best score carried over from "robot"
    {"arm robot", "robot", true, true, 10, 76},
    {"   ", "robot", true, true, 0, 0}, // a term of spaces only has maximum 0
    {"robot", "", true, true, 0, 0},
    {"robot", " \t ", false, false, 0, 0},
    {"  abc\r\n", "\tabc ", false, false, 6, 100}, // both texts are trimmed first
};

TEST(SoftScoreWorkedCases, LibraryAndOracleGiveTheDocumentedScores)
{
    for (const WorkedCase& c : kWorkedCases) {
        SCOPED_TRACE(std::string("'") + c.a + "' vs '" + c.b + "' decay=" + std::to_string(c.decay)
                     + " words=" + std::to_string(c.byWords));
        TSoftScoreRedux scorer;
        scorer.bDecayColumnWeights = c.decay;
        scorer.bCompareWordByWord = c.byWords;
        std::int32_t pct = -1;
        EXPECT_EQ(scorer.score(c.a, c.b, pct), c.score);
        EXPECT_EQ(pct, c.pct);
        EXPECT_EQ(literal::score(c.a, c.b, c.decay, c.byWords), (literal::Result{c.score, c.pct}));
    }
}

TEST(SoftScoreWorkedCases, MaximumIsTheTermScoredAgainstItself)
{
    TSoftScoreRedux scorer;
    std::int32_t pct = 0;
    EXPECT_EQ(scorer.score("ab", "ab", pct), 4);
    EXPECT_EQ(scorer.score("aa", "aa", pct), 4);
    scorer.bDecayColumnWeights = true;
    scorer.bCompareWordByWord = true;
    EXPECT_EQ(scorer.score("robotics", "robotics", pct), 11);
    EXPECT_EQ(scorer.score("arm robot", "arm robot", pct), 13);
}

TEST(SoftScoreWorkedCases, MatchMarkerTableKeepsEveryRowScore)
{
    TMatchMarkerScorer table(nullptr);
    EXPECT_EQ(table.doScore("abc", "abc", false), 6);
    EXPECT_EQ(table.rowScores(), (TDynamicIntegerArray{0, 0, 6, 3, 0}));
    // Every comparison ages all rows so far, so the full match of row 2 is gone by the end.
    ASSERT_EQ(table.matchMarkers().size(), 5u);
    EXPECT_EQ(table.matchMarkers()[2], (TDynamicIntegerArray{0, 0, 0}));
}

TEST(SoftScoreWorkedCases, ScoreIsNotSymmetric)
{
    TSoftScoreRedux scorer;
    std::int32_t pct = 0;
    EXPECT_EQ(scorer.score("aa", "aaa", pct), 5);
    EXPECT_EQ(pct, 125);
    EXPECT_EQ(scorer.score("aaa", "aa", pct), 5);
    EXPECT_EQ(pct, 83); // 500 / 6: the maximum of "aaa" is 6
}

} // namespace
} // namespace brindle
