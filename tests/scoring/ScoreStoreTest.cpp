// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "RaisedMessage.h"
#include "TempFolder.h"
#include "common/BrindleError.h"
#include "scoring/SoftScoreRedux.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Stores one result per percentage, named "a", "b", ... in storing order.
void storeByPercentages(TSoftScoreRedux& scorer, const std::vector<std::int32_t>& pcts)
{
    for (std::size_t k = 0; k < pcts.size(); ++k)
        scorer.addScore(static_cast<std::int32_t>(k), pcts[k], std::string(1, static_cast<char>('a' + k)));
}

std::string detailsInRankedOrder(TSoftScoreRedux& scorer)
{
    std::string order;
    for (const TScoreRec& rec : scorer.getSortedScoresArray())
        order += rec.details;
    return order;
}

TEST(ScoreStore, ThresholdKeepsResultsAtOrAboveIt)
{
    TSoftScoreRedux scorer;
    scorer.addScore(1, 0, "zero percent"); // the default threshold 0 stores everything
    scorer.minPctMaxScore = 30;
    scorer.addScore(5, 30, "thirty");
    scorer.addScore(TScoreRec{5, 29, "twenty-nine"});
    scorer.addScore(TScoreRec{9, 125, "above a hundred"});
    const TDynamicScoreRecArray expected = {{1, 0, "zero percent"}, {5, 30, "thirty"}, {9, 125, "above a hundred"}};
    EXPECT_EQ(scorer.scores(), expected);
}

TEST(ScoreStore, ScoreAndStoreReturnsTheScoreWhetherStoredOrNot)
{
    TSoftScoreRedux scorer;
    scorer.minPctMaxScore = 60;
    EXPECT_EQ(scorer.scoreAndStore("ab", "ba", "half"), 2); // 50 percent: dropped
    EXPECT_EQ(scorer.scoreAndStore("ab", "abc", "full"), 4);
    EXPECT_EQ(scorer.scores(), (TDynamicScoreRecArray{{4, 100, "full"}}));
}

TEST(ScoreStore, RankingFollowsTheQuicksortForEqualPercentages)
{
    struct Case
    {
        std::vector<std::int32_t> pcts;
        const char* order;
    };
    const Case cases[] = {
        {{}, ""},
        {{50, 50, 80}, "cba"},
        {{40, 40}, "ba"}, // equal percentages alone come out in reverse order of storing
        {{7, 7, 7, 7, 7, 7, 7}, "efgdabc"},
        {{30, 50, 30, 50, 40, 100, 30, 0, 50, 30}, "fdibejacgh"},
    };
    for (const Case& c : cases) {
        TSoftScoreRedux scorer;
        storeByPercentages(scorer, c.pcts);
        EXPECT_EQ(detailsInRankedOrder(scorer), c.order);
    }
}

// A batch large enough to be spread over the processor's cores gives the scorer its helper
// threads, which its ranking and report then use too.
void scoreALargeBatch(TSoftScoreRedux& scorer)
{
    const std::vector<std::string_view> texts(4096, "robot");
    std::vector<std::int32_t> scores(texts.size());
    std::vector<std::int32_t> pcts(texts.size());
    scorer.scoreBatch("robot", texts, scores, pcts);
}

// Expects the scorer's ranking of the records (percentage, storing position) to be the one the
// quicksort written out here leaves.
void expectRankedAsTheQuicksort(TSoftScoreRedux& scorer, std::vector<std::pair<std::int32_t, std::size_t>> records)
{
    const auto compare = [](const auto& x, const auto& y) {
        return x.first < y.first ? 1 : x.first > y.first ? -1 : 0;
    };
    const auto sort = [&](auto& self, std::ptrdiff_t lo, std::ptrdiff_t hi) -> void {
        std::ptrdiff_t i = 0;
        do {
            i = lo;
            std::ptrdiff_t j = hi;
            const auto pivot = records[static_cast<std::size_t>((lo + hi) / 2)];
            do {
                while (compare(records[static_cast<std::size_t>(i)], pivot) < 0)
                    ++i;
                while (compare(records[static_cast<std::size_t>(j)], pivot) > 0)
                    --j;
                if (i <= j)
                    std::swap(records[static_cast<std::size_t>(i++)], records[static_cast<std::size_t>(j--)]);
            } while (i <= j);
            if (lo < j)
                self(self, lo, j);
            lo = i;
        } while (i < hi);
    };
    sort(sort, 0, static_cast<std::ptrdiff_t>(records.size()) - 1);
    const TDynamicScoreRecArray ranked = scorer.getSortedScoresArray();
    ASSERT_EQ(ranked.size(), records.size());
    for (std::size_t k = 0; k < records.size(); ++k)
        ASSERT_EQ(ranked[k].details, std::to_string(records[k].second)) << "position " << k;
}

// A ranking long enough to be sorted on two threads comes out as the procedure sorts it in one:
// its steps written out here over (percentage, storing position) pairs. A scorer that has scored
// a large batch sorts on its helper threads, another on a thread of its own; one percentage
// holding half the records, as in a search, makes parts of every size.
TEST(ScoreStore, LongRankingFollowsTheQuicksort)
{
    for (const bool afterBatch : {false, true}) {
        SCOPED_TRACE(afterBatch ? "after a batch" : "no batch");
        std::vector<std::pair<std::int32_t, std::size_t>> records;
        std::mt19937 rng(9);
        TSoftScoreRedux scorer;
        if (afterBatch)
            scoreALargeBatch(scorer);
        for (std::size_t k = 0; k < 60000; ++k) {
            const auto pct
                = k % 2 == 0 ? 33 : static_cast<std::int32_t>(std::uniform_int_distribution<int>(30, 45)(rng));
            records.emplace_back(pct, k);
            scorer.addScore(0, pct, std::to_string(k));
        }
        expectRankedAsTheQuicksort(scorer, records);
    }
}

TEST(ScoreStore, RankingIsKeptUntilTheNextStore)
{
    TSoftScoreRedux scorer;
    storeByPercentages(scorer, {50, 50, 80});
    const TDynamicScoreRecArray first = scorer.getSortedScoresArray();
    EXPECT_EQ(scorer.getSortedScoresArray(), first);
    EXPECT_EQ(scorer.scores(), (TDynamicScoreRecArray{{0, 50, "a"}, {1, 50, "b"}, {2, 80, "c"}}));
    scorer.minPctMaxScore = 10;
    scorer.addScore(1, 5, "dropped"); // not stored, so the ranking stands
    EXPECT_EQ(scorer.getSortedScoresArray(), first);
    scorer.addScore(1, 90, "d");
    // Ranked anew from the storing order, so the two 50s no longer come out reversed.
    EXPECT_EQ(detailsInRankedOrder(scorer), "dcab");
}

// The window keeps the ranking after the search: the arrays the scorer hands out must stay
// readable and unchanged after later stores and after the scorer is gone, whatever the caller
// did with its own texts.
TEST(ScoreStore, HandedOutArraysOutliveLaterStoresAndTheScorer)
{
    const std::string large(100000, 'x'); // a text too long for the scorer's usual blocks
    auto scorer = std::make_unique<TSoftScoreRedux>();
    std::string caller = "robotics";
    scorer->addScore(11, 100, caller);
    scorer->addScore(8, 72, large);
    const TDynamicScoreRecArray& held = scorer->getSortedScoresArray();
    const TDynamicScoreRecArray inserted = scorer->scores();
    caller.assign("overwritten");
    scorer->addScore(1, 90, "stored later");
    EXPECT_EQ(detailsInRankedOrder(*scorer), "roboticsstored later" + large);
    scorer.reset();

    EXPECT_EQ(held, (TDynamicScoreRecArray{{11, 100, "robotics"}, {8, 72, large}}));
    EXPECT_EQ(inserted, (TDynamicScoreRecArray{{11, 100, "robotics"}, {8, 72, large}}));
}

// A caller may change its copy of an array; the scorer's ranking and other copies stay as
// they were.
TEST(ScoreStore, ChangingACopyLeavesTheRankingAlone)
{
    TSoftScoreRedux scorer;
    storeByPercentages(scorer, {50, 80});
    TDynamicScoreRecArray mine = scorer.getSortedScoresArray();
    const TDynamicScoreRecArray other = mine;
    mine[0].pctMaxScore = 1;
    mine.push_back({3, 3, "mine"});
    EXPECT_EQ(other, (TDynamicScoreRecArray{{1, 80, "b"}, {0, 50, "a"}}));
    EXPECT_EQ(scorer.getSortedScoresArray(), other);
    EXPECT_EQ(mine.size(), 3u);
}

TEST(ScoreStore, ReportWithoutResults)
{
    TempFolder folder;
    const std::string path = folder.path() + "/SoftTags.txt";
    TSoftScoreRedux scorer;
    scorer.writeScoresToFile(path);
    EXPECT_EQ(readFile(path), "Soft Score Redux report file\r\n\r\n\r\n--- END REPORT ---\r\n");
}

TEST(ScoreStore, ReportListsTheRankingByteForByte)
{
    TempFolder folder;
    const std::string path = folder.path() + "/SoftTags.txt";
    std::ofstream(path) << std::string(500, '#'); // a longer old file is replaced, not overwritten in place
    TSoftScoreRedux scorer;
    scorer.addScore(8, 72, "robot");
    scorer.addScore(11, 100, "robotics");
    scorer.addScore(-1, 2147483647, "raw \0bytes\xff %s\r"s);
    scorer.writeScoresToFile(path);
    EXPECT_EQ(readFile(path),
              "Soft Score Redux report file\r\n"
              "\r\n"
              "[    0] - Score(-1), PctMaxScore(2147483647), Details: raw \0bytes\xff %s\r\r\n"
              "[    1] - Score(11), PctMaxScore(100), Details: robotics\r\n"
              "[    2] - Score(8), PctMaxScore(72), Details: robot\r\n"
              "\r\n"
              "--- END REPORT ---\r\n"s);
}

// The report is formatted a block of lines at a time, by a scorer's helper thread after a
// batch, else by a thread of its own: lines that straddle blocks, details longer than a block,
// and six-digit line numbers, which widen their field, come out whole. Falling percentages make
// the ranking the storing order.
TEST(ScoreStore, ReportOfManyAndLongLinesIsByteForByte)
{
    TempFolder folder;
    const std::string path = folder.path() + "/SoftTags.txt";
    std::vector<std::string> details;
    std::string expected = "Soft Score Redux report file\r\n\r\n";
    for (int k = 0; k < 100005; ++k) {
        details.push_back(k == 3       ? std::string(70000, 'x')
                              : k == 4 ? std::string(32700, 'y')
                                       : "tag " + std::to_string(k));
        char head[80];
        std::snprintf(head, sizeof head, "[%5d] - Score(%d), PctMaxScore(%d), Details: ", k, k, 200000 - k);
        expected += head + details.back() + "\r\n";
    }
    expected += "\r\n--- END REPORT ---\r\n";
    for (const bool afterBatch : {false, true}) {
        TSoftScoreRedux scorer;
        if (afterBatch)
            scoreALargeBatch(scorer);
        for (int k = 0; k < 100005; ++k)
            scorer.addScore(k, 200000 - k, details[static_cast<std::size_t>(k)]);
        scorer.writeScoresToFile(path);
        EXPECT_TRUE(readFile(path) == expected) << (afterBatch ? "after a batch" : "no batch");
    }
}

// A long report is formatted on a second thread while the first writes: a write that fails
// partway stops both and raises the writer's error, on the scorer's helper thread or not.
TEST(ScoreStore, ReportWriteThatFailsPartwayRaisesWithPathAndReason)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    for (const bool afterBatch : {false, true}) {
        TSoftScoreRedux scorer;
        if (afterBatch)
            scoreALargeBatch(scorer);
        for (int k = 0; k < 60000; ++k)
            scorer.addScore(k, 100, "tag " + std::to_string(k));
        EXPECT_EQ(raisedMessage([&] { scorer.writeScoresToFile("/dev/full"); }),
                  "(TSoftScoreRedux.writeScoresToFile) Cannot write the file \"/dev/full\": No space left on device");
    }
}

TEST(ScoreStore, ReportThatCannotBeWrittenRaisesWithPathAndReason)
{
    TempFolder folder;
    const std::string path = folder.path() + "/missing/SoftTags.txt";
    TSoftScoreRedux scorer;
    EXPECT_EQ(raisedMessage([&] { scorer.writeScoresToFile(path); }),
              "(TSoftScoreRedux.writeScoresToFile) Cannot create the file \"" + path + "\": No such file or directory");
}

} // namespace
} // namespace brindle
