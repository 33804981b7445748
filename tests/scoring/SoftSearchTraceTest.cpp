// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RaisedMessage.h"
#include "TempFolder.h"
#include "common/BrindleError.h"
#include "scoring/MatchMarkerScorer.h"
#include "scoring/SoftSearchTrace.h"

namespace brindle {
namespace {

// Reads in binary mode so each CR LF reaches readBlocks unchanged and can be used to split lines.
std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The trace's blocks, each cut into its lines (without their CR LF).
std::vector<std::vector<std::string>> readBlocks(const std::string& path)
{
    const std::string text = readFile(path);
    std::vector<std::vector<std::string>> blocks;
    // Each line must end in CR LF, or the read throws. A line of 29 dashes opens a new block and
    // is kept as that block's first line.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos)
            throw EBrindleError("unterminated trace line");
        const std::string line = text.substr(at, end - at);
        if (line == std::string(29, '-'))
            blocks.emplace_back();
        blocks.back().push_back(line);
        at = end + 2;
    }
    return blocks;
}

class SoftSearchTraceTest : public ::testing::Test
{
protected:
    TempFolder m_folder;
    // m_folder is declared first, so its path already exists when m_trace is built from it.
    TSoftSearchTrace m_trace{m_folder.path() + "/soft-search.log"};
};

TEST_F(SoftSearchTraceTest, DumpsEveryComparisonOfTheLatestDoScore)
{
    TMatchMarkerScorer scorer(&m_trace);
    EXPECT_EQ(scorer.doScore("wxyz", "wxy", false), 6); // its blocks are gone after the next call
    EXPECT_EQ(scorer.doScore("ab", "abc", false), 4);

    const auto blocks = readBlocks(m_trace.logFileName());
    // "ab" and "abc" give 2 + 3 - 1 = 4 blocks. The two blocks of the earlier "wxyz" call must not
    // be in the count.
    ASSERT_EQ(blocks.size(), 4u); // length(S) + length(L) - 1 comparisons
    // The separator, then the two texts lined up by letter cells, a blank line, and one line per
    // table row with its markers and row score.
    const std::vector<std::string> third = {
        std::string(29, '-'),
        "  a b",
        "a b c",
        "",
        "Row[ 0] ->  0  0  0-> Score:  0",
        "Row[ 1] ->  1  1  0-> Score:  4",
        "Row[ 2] ->  0  0  0-> Score:  2",
    };
    EXPECT_EQ(blocks[2], third);
    // In the first comparison S sticks out to the left, so L is the one indented.
    EXPECT_EQ(blocks[0][1], "a b");
    EXPECT_EQ(blocks[0][2], "  a b c");
    EXPECT_EQ(blocks[0].back(), "Row[ 0] ->  0  0  0-> Score:  0");
    // In the last comparison S has slid two letter cells to the right, so its line starts with
    // four spaces.
    EXPECT_EQ(blocks[3][1], "    a b");
}

TEST_F(SoftSearchTraceTest, DumpChecksTheTableFirst)
{
    // Two rows, so index 2 and -1 are both out of range in the index checks below.
    const TMatchMarkers table = {{2, 0}, {0, 1}};
    // An empty table is reported first, before the row index or the row scores are checked.
    EXPECT_EQ(raisedMessage([&] { m_trace.dumpSoftSearch("a", "ab", 0, 0, 0, {}, {}); }),
              "(TSoftScoreRedux.score::dumpSoftSearch) Match markers table is empty.");
    EXPECT_EQ(raisedMessage([&] {
                  m_trace.dumpSoftSearch("a", "ab", 0, 0, 2, table, {0, 0});
              }),
              "(TSoftScoreRedux.score::dumpSoftSearch) Invalid active row index.");
    EXPECT_EQ(raisedMessage([&] {
                  m_trace.dumpSoftSearch("a", "ab", 0, 0, -1, table, {0, 0});
              }),
              "(TSoftScoreRedux.score::dumpSoftSearch) Invalid active row index.");
    EXPECT_EQ(raisedMessage([&] { m_trace.dumpSoftSearch("a", "ab", 0, 0, 1, table, {0}); }),
              "(TSoftScoreRedux.score::dumpSoftSearch) Match markers table and row scores array are not the same "
              "length.");
    // None of the rejected dumps created the log, so every check runs before anything is written.
    EXPECT_FALSE(std::filesystem::exists(m_trace.logFileName()));
}

TEST_F(SoftSearchTraceTest, LogThatCannotBeDeletedOrWrittenRaises)
{
    // A folder with something in it stands where the log file should be.
    std::filesystem::create_directories(m_trace.logFileName() + "/inside");
    // doScore first deletes any old log, and the non-empty folder at that path makes the delete
    // fail.
    TMatchMarkerScorer scorer(&m_trace);
    EXPECT_EQ(raisedMessage([&] { scorer.doScore("a", "a", false); }),
              "(TSoftScoreRedux.doScore) Unable to delete the log file: " + m_trace.logFileName());

    // The parent folder does not exist, so opening the log fails and the system's error text ends
    // the message.
    const TSoftSearchTrace unwritable(m_folder.path() + "/missing/soft-search.log");
    EXPECT_EQ(raisedMessage([&] { unwritable.dumpSoftSearch("a", "a", 0, 0, 0, {{2}}, {4}); }),
              "(TSoftScoreRedux.score::dumpSoftSearch) Cannot write the log file \"" + unwritable.logFileName()
                  + "\": No such file or directory");
}

} // namespace
} // namespace brindle
