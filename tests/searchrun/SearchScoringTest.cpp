// SPDX-License-Identifier: GPL-3.0-or-later
#include "searchrun/SearchScoring.h"

#include "common/TextHelpers.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace brindle {
namespace {

// Records what the run shows, in order.
class RecordingStatus : public ISearchStatus
{
public:
    void displayStatusMessage(const std::string& text, TColor color) override
    {
        EXPECT_EQ(color, clBlack);
        messages.push_back(text);
    }
    // Counts event pumps so a test can check that one happens per status message.
    void processPendingMessages() override { ++pumps; }

    std::vector<std::string> messages;
    int pumps = 0;
};

// When the delimiter occurs in the term, the prefix runs up to and including the delimiter's first
// character at its first occurrence. "Per::budget" with "::" gives "Per:" and ":budget", and
// "a-b-c" cuts at the first "-".
TEST(NestedTagsRule, CutsTheTermAfterTheDelimitersFirstCharacter)
{
    struct Case
    {
        const char* term;
        const char* delimiter;
        NestedTagsQuery expected;
    };
    const Case cases[] = {
        {"Per-entertainment", "-", {"Per-", "entertainment"}},
        {"entertainment", "-", {"", "entertainment"}},
        {"Per-entertainment", "", {"", "Per-entertainment"}},
        {"Per::budget", "::", {"Per:", ":budget"}},
        {"a-b-c", "-", {"a-", "b-c"}},
        {"PerXbudget", "x", {"", "PerXbudget"}}, // the delimiter is found case-sensitively
        {"Per-", "-", {"Per-", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(applyNestedTagsRule(c.term, c.delimiter), c.expected) << c.term << " / " << c.delimiter;
}

TEST(ScoringProgress, ShowsThePercentageOfTheLastPosition)
{
    // The percentage is position over the last position, to two decimals: 100 of 250 gives 100/249
    // = 40.16, and 200/249 = 80.32.
    EXPECT_EQ(scoringProgressText(0, 250), "0.00");
    EXPECT_EQ(scoringProgressText(100, 250), "40.16");
    EXPECT_EQ(scoringProgressText(200, 250), "80.32");
    EXPECT_EQ(scoringProgressText(100, 101), "100.00");
    EXPECT_EQ(scoringProgressText(0, 1), "0.00"); // a single tag: nothing to divide by
}

TEST(DoScoreOneTag, ShowsStatusAtTheStartEveryHundredTagsAndTheEnd)
{
    TSoftScoreRedux scorer;
    RecordingStatus status;
    // With 250 tags, progress shows at positions 0, 100 and 200, which with the start and finish
    // makes five messages, each followed by a pump. The unconfigured scorer keeps all 250
    // identical tags.
    const TDynamicStringArray tags(250, "robot");
    doScoreOneTag("robotics", tagNameViews(tags), "", scorer, status);

    const std::vector<std::string> expected
        = {"Scoring Tag: robotics", "0.00", "40.16", "80.32", "FINISHED Scoring Tag: robotics"};
    EXPECT_EQ(status.messages, expected);
    EXPECT_EQ(status.pumps, 5);
    EXPECT_EQ(scorer.getSortedScoresArray().size(), 250u);
}

TEST(DoScoreOneTag, NestedTagsScoreOnlyTheChildPartButKeepTheFullName)
{
    TSoftScoreRedux scorer;
    configureSearchScorer(scorer);
    // A zero threshold keeps every scored tag, so the two stored records show which tags the
    // nested rule let through.
    scorer.minPctMaxScore = 0;
    RecordingStatus status;
    // Only "Per-entertainment" and "PER- Entertainment " start with "Per-" regardless of case and
    // leave a non-blank rest. "Per-" and "Per-   " leave nothing, and the other two lack the
    // prefix.
    const TDynamicStringArray tags
        = {"Per-entertainment", "Proj-entertainment", "PER- Entertainment ", "Per-", "Per-   ", "entertainment"};
    doScoreOneTag("Per-entertainment", tagNameViews(tags), "-", scorer, status);

    EXPECT_EQ(status.messages.front(), "Scoring Tag: entertainment");
    TSoftScoreRedux reference;
    configureSearchScorer(reference);
    std::int32_t pct = 0;
    const auto& scores = scorer.getSortedScoresArray();
    ASSERT_EQ(scores.size(), 2u);
    EXPECT_EQ(scores[0].details, "Per-entertainment");
    EXPECT_EQ(scores[0].score, reference.score("entertainment", "entertainment", pct));
    // The record keeps the full name, trailing blank included, but was scored on the trimmed child
    // "Entertainment".
    EXPECT_EQ(scores[1].details, "PER- Entertainment ");
    EXPECT_EQ(scores[1].score, reference.score("entertainment", "Entertainment", pct));
    EXPECT_EQ(scores[1].pctMaxScore, pct);
}

// Scoring in chunks over both cores, and later whole-name terms along with an earlier one,
// must store exactly what scoring one tag after the other stores, in the same order, across
// chunk boundaries and with the nested-tags rule; also when the delimiter, read at each term's
// turn, changes between terms (a term scored ahead may turn out nested).
TEST(DoScoreTags, StoresWhatAPlainLoopOverScoreAndStoreStores)
{
    const char* words[] = {"robot", "Per-robotics", "per-Arm", "garden", "Proj-budget", "rob otics", "PER-", "taxes"};
    TDynamicStringArray tags;
    for (std::size_t i = 0; i < 20000; ++i)
        tags.push_back(std::string(words[i % 8]) + (i % 3 ? " x" + std::to_string(i % 17) : std::string()));
    struct Case
    {
        TDynamicStringArray terms;
        std::vector<std::string> delimiters; // the delimiter read at each term's turn
    };
    // The last case applies "x" to "taxes", giving the prefix "tax" and the term "es". The second
    // case keeps "garden x1" whole with no delimiter, and the third scores "robotics" twice.
    const Case cases[] = {
        {{"robotics", "Per-arm", "budget"}, {"-", "-", "-"}},
        {{"robotics", "Proj-budget", "garden x1"}, {"", "-", ""}},
        {{"Per-arm", "robotics", "Proj-budget", "robotics"}, {"-", "-", "", "-"}},
        {{"robotics", "Proj-budget", "taxes"}, {"-", "-", "x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.terms[0] + " / " + c.terms[1]);
        TSoftScoreRedux chunked;
        configureSearchScorer(chunked);
        RecordingStatus status;
        // Counts delimiter reads, which must equal the number of terms: one read per term, each at
        // that term's turn.
        std::size_t reads = 0;
        doScoreTags(
            c.terms, tagNameViews(tags), [&] { return c.delimiters.at(reads++); }, chunked, status);
        EXPECT_EQ(reads, c.terms.size());

        TSoftScoreRedux plain;
        configureSearchScorer(plain);
        RecordingStatus plainStatus;
        for (std::size_t t = 0; t < c.terms.size(); ++t) {
            const NestedTagsQuery query = applyNestedTagsRule(c.terms[t], c.delimiters[t]);
            plainStatus.messages.push_back("Scoring Tag: " + query.term);
            for (std::size_t i = 0; i < tags.size(); ++i) {
                const std::string& tag = tags[i];
                // Progress is added every hundred positions, matching DoScoreOneTag above.
                if (i % 100 == 0)
                    plainStatus.messages.push_back(scoringProgressText(i, tags.size()));
                if (query.prefix.empty()) {
                    plain.scoreAndStore(query.term, tag, tag);
                } else if (StartsWith(tag, query.prefix, false)) {
                    const std::string rest = Trim(std::string_view(tag).substr(query.prefix.size()));
                    if (!rest.empty())
                        plain.scoreAndStore(query.term, rest, tag);
                }
            }
            plainStatus.messages.push_back("FINISHED Scoring Tag: " + query.term);
        }
        // The statuses must match in content and order, not just the stored scores.
        EXPECT_EQ(status.messages, plainStatus.messages);
        const auto& expected = plain.getSortedScoresArray();
        const auto& actual = chunked.getSortedScoresArray();
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < actual.size(); ++i) {
            EXPECT_EQ(actual[i].details, expected[i].details) << i;
            EXPECT_EQ(actual[i].score, expected[i].score) << i;
            EXPECT_EQ(actual[i].pctMaxScore, expected[i].pctMaxScore) << i;
        }
    }
}

TEST(RankedViews, TopTenAndFullMatchesAreHighlighted)
{
    std::vector<std::string> names;
    for (int p = 0; p < 13; ++p)
        names.push_back("tag" + std::to_string(p));
    TDynamicScoreRecArray sorted;
    for (int p = 0; p < 13; ++p)
        sorted.push_back({10, p == 11 ? 100 : 40, names[static_cast<std::size_t>(p)]});
    sorted[12].pctMaxScore = 99;

    const TDynamicTagViewArray views = buildTagViews(sorted);
    ASSERT_EQ(views.size(), 13u);
    for (std::size_t p = 0; p < 10; ++p)
        EXPECT_EQ(views[p], (TTagView{"tag" + std::to_string(p), "Verdana", clBlue}));
    // Past the top ten, only a 100 percent match (position 11) is highlighted; 99 percent is not.
    EXPECT_EQ(views[10], (TTagView{"tag10", "Arial", clBlack}));
    EXPECT_EQ(views[11], (TTagView{"tag11", "Verdana", clBlue}));
    EXPECT_EQ(views[12], (TTagView{"tag12", "Arial", clBlack}));
}

} // namespace
} // namespace brindle
