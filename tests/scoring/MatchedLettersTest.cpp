// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoring/MatchedLetters.h"

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "LiteralSoftScore.h"
#include "scoring/SoftScoreRedux.h"

namespace brindle {
namespace {

// The text with its marked bytes in brackets, as `brindle score` shows them.
std::string bracketed(const std::string& text, const std::vector<bool>& marked)
{
    std::string shown;
    bool open = false;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (marked[k] != open)
            shown.push_back(marked[k] ? '[' : ']');
        open = marked[k];
        shown.push_back(text[k]);
    }
    return open ? shown + "]" : shown;
}

TEST(MatchedLetters, MarkTheLettersOfTheAlignmentsThatMadeTheScore)
{
    struct Case
    {
        const char* term;
        const char* text;
        bool decay;
        bool byWords;
        const char* shown;
    };
    const Case cases[] = {
        {"robot", "robotics", true, true, "[robot]ics"},
        {"robotics", "robot", true, true, "[robot]"},
        {"robotics", "Robotics", true, true, "R[obotics]"},
        {"abc", "  xabcx ", false, false, "  x[abc]x "},
        // The term word "tools" scores less than "garden" did, so it adds garden's score again:
        // only garden's letters made the total.
        {"garden tools", "tools for the garden", true, true, "tools for the [garden]"},
        // The alignment before the best one still counts half where it matched.
        {"aab", "ab", false, false, "[ab]"},
        {"robot", "zzz", true, true, "zzz"},
        {"", "robot", true, true, "robot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.term) + " / " + c.text);
        const TMatchedLetters letters = matchedLetters(c.term, c.text, c.decay, c.byWords);
        EXPECT_EQ(bracketed(c.text, letters.marked), c.shown);
    }
}

// The letters are the scorer's own: the score found with them is the scorer's, and the marked
// bytes are those of the literal procedure's best rows, for every option and text.
TEST(MatchedLetters, AgreeWithTheScorerAndTheLiteralProcedure)
{
    std::mt19937 rng(33);
    const auto text = [&](const std::string& alphabet) {
        std::string result;
        const std::size_t length = std::uniform_int_distribution<std::size_t>(0, 16)(rng);
        for (std::size_t k = 0; k < length; ++k)
            result.push_back(alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)]);
        return result;
    };
    for (int pair = 0; pair < 3000; ++pair) {
        const std::string term = text("abca \t");
        const std::string rated = text("abcab \t");
        for (const bool decay : {false, true}) {
            for (const bool byWords : {false, true}) {
                SCOPED_TRACE("'" + term + "' / '" + rated + "' decay " + std::to_string(decay) + " words "
                             + std::to_string(byWords));
                TSoftScoreRedux scorer;
                scorer.bDecayColumnWeights = decay;
                scorer.bCompareWordByWord = byWords;
                std::int32_t pct = 0;
                const TMatchedLetters letters = matchedLetters(term, rated, decay, byWords);
                ASSERT_EQ(letters.score, scorer.score(term, rated, pct));
                ASSERT_EQ(letters.marked, literal::scoredLetters(term, rated, decay, byWords));
            }
        }
    }
}

} // namespace
} // namespace brindle
