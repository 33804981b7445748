// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandLineInterface.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FileSizeLimit.h"
#include "cli/TagFile.h"
#include "cli/TerminalProgress.h"
#include "common/AppFolders.h"
#include "common/FileIO.h"
#include "scoring/SoftScoreRedux.h"
#include "searchrun/SearchRun.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;

// Exit code plus everything the command wrote to each of its two streams, captured in memory
// instead of from a child process.
struct RunResult
{
    int exitCode;
    std::string out;
    std::string err;
};

// Runs the command line in this process, so a test sees exactly what runCommandLine writes; argv's
// pointers point into args, which lives until the call returns.
RunResult run(std::vector<std::string> args)
{
    // The program name goes first so the real arguments start at argv[1], as they would in a
    // process.
    args.insert(args.begin(), "brindle");
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    std::ostringstream out, err;
    const int code = runCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
    return {code, out.str(), err.str()};
}

// Gives each test its own folder and points XDG_CONFIG_HOME into it, so any config folder or
// default report the command creates lands there and is removed with it.
class CommandLineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and test name keep parallel runs and different tests from sharing a
        // folder.
        m_dir = fs::temp_directory_path()
            / ("brindle-cli-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears leftovers from an earlier run with the same process id and test name before the
        // test starts.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        ::setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Each call overwrites the same tags.txt, so a test that writes tags twice searches only the
    // second content.
    std::string writeTags(const std::string& content)
    {
        const std::string path = (m_dir / "tags.txt").string();
        StringToFile(content, path);
        return path;
    }

    fs::path m_dir;
};

// Lines split on '\n' with one trailing '\r' dropped; a line of only spaces is skipped, while a
// kept line keeps its surrounding spaces and any bytes that are not valid UTF-8.
TEST(TagFile, SplitsLinesAndSkipsBlankOnes)
{
    const std::vector<std::string_view> expected = {"robot", "garden tools", " Per-x ", "caf\xC3\xA9", "\xFF\xFE raw"};
    EXPECT_EQ(parseTagNames("robot\r\ngarden tools\n\n   \r\n Per-x \ncaf\xC3\xA9\r\n\xFF\xFE raw"), expected);
    // Content made only of line ends and spaces yields no names, just as empty content does.
    EXPECT_TRUE(parseTagNames("\n\r\n \n").empty());
    EXPECT_TRUE(parseTagNames("").empty());
}

// The lines are found sixty-four bytes at a time, and a long content is parsed in two halves
// at once: line ends, blank lines and the last byte of a text at every position of a block, and
// blank lines on either side of the halves' border, against the rule written out line by line.
TEST(TagFile, SplitsLinesAtEveryPositionOfABlockAndOfTheHalves)
{
    // Reference rule, one line at a time: take bytes up to '\n' (or the rest when there is none),
    // drop one trailing '\r', and keep the line only if it holds a byte other than space, tab,
    // '\r' and 0x01. For example "a\r\n \nb" gives "a" (its '\r' dropped), skips " " and gives
    // "b".
    const auto byRule = [](std::string_view content) {
        std::vector<std::string_view> names;
        while (!content.empty()) {
            const std::size_t end = content.find('\n');
            std::string_view line = content.substr(0, end);
            // A final '\n' leaves the content empty and ends the loop, so it adds no empty last
            // line.
            content = end == std::string_view::npos ? std::string_view() : content.substr(end + 1);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            if (line.find_first_not_of(std::string_view(" \t\r\x01\x20", 5)) != std::string_view::npos)
                names.push_back(line);
        }
        return names;
    };
    // A fixed seed makes every run build the same texts, so a failing content number can be
    // reproduced.
    std::mt19937 rng(5);
    // The byte pool mixes line ends, blanks, the 0x01 byte and a high byte so random texts hit
    // each branch of the rule.
    const std::string bytes = "ab \t\r\n\n\x01!\xff";
    const auto randomText = [&](std::size_t length) {
        std::string content;
        for (std::size_t n = length; n > 0; --n)
            content += bytes[std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(rng)];
        return content;
    };
    // Three thousand short texts of 0 to 200 bytes put line ends and blank lines at every offset
    // within a 64-byte block.
    for (int k = 0; k < 3000; ++k) {
        const std::string content = randomText(std::uniform_int_distribution<std::size_t>(0, 200)(rng));
        ASSERT_EQ(parseTagNames(content), byRule(content)) << "content " << k;
    }
    // 300,000 blank lines before two names: the halves' border falls inside the blank run, so all
    // names must come from the end alone.
    const std::string blankFirstHalf = std::string(300000, '\n') + "x\r\ny";
    // A random long text, one of odd length ending in a line end, the blank first half, and a
    // single 300,000-byte line with no line end at all.
    for (const std::string& content :
         {randomText(600000), randomText(300001) + "\n", blankFirstHalf, std::string(300000, 'x')})
        EXPECT_EQ(parseTagNames(content), byRule(content));
}

// The term is trimmed and the empty term is ignored; rows are "percentage, tab, tag" with the
// highest first, and "garden" scores below the 30 percent floor so it is absent.
TEST_F(CommandLineTest, SearchPrintsTheRankedRowsAndWritesTheDefaultReport)
{
    const std::string tags = writeTags("robot arm\r\ngarden\nRobotics\nrobotics\n\xFF"
                                       "robotics\n");
    const RunResult r = run({"search", "--tags-file", tags, " robotics ", ""});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "100\trobotics\n90\t\xFFrobotics\n81\tRobotics\n72\trobot arm\n");
    EXPECT_EQ(r.err, "");

    // The report is the scorer's own, in the per-user scores folder named after the program.
    TSoftScoreRedux scorer;
    // The same settings the search is expected to use: decaying column weights, word-by-word
    // comparison and a 30 percent minimum.
    scorer.bDecayColumnWeights = scorer.bCompareWordByWord = true;
    scorer.minPctMaxScore = 30;
    // Tags are scored in file order, and each one's details are the tag itself, as the search
    // stores them.
    for (const char* tag : {"robot arm", "garden", "Robotics", "robotics", "\xFFrobotics"})
        scorer.scoreAndStore("robotics", tag, tag);
    const std::string expectedReport = (m_dir / "expected.txt").string();
    scorer.writeScoresToFile(expectedReport);
    // With XDG_CONFIG_HOME set by SetUp, the default report path must resolve below m_dir/config,
    // which the next line pins down.
    const std::string reportPath = getAppDataDir_local("scores", "") + "SoftTags.txt";
    EXPECT_EQ(reportPath,
              (m_dir / "config/CorvanexInc" / getExePrimaryFileNameOnly() / "scores/SoftTags.txt").string());
    EXPECT_EQ(loadStringFromFile(reportPath), loadStringFromFile(expectedReport));
}

// The rows go out through a buffer of 64 KB: rows that fill it exactly, rows across its end and
// a row longer than the whole buffer must all come out whole and in order.
TEST_F(CommandLineTest, RowsComeOutWholeAcrossAndBeyondTheOutputBuffer)
{
    std::vector<std::string> names;
    for (int k = 0; k < 9000; ++k)
        names.push_back("robot " + std::to_string(k));
    // The 70,000-byte name makes a row longer than the whole buffer; inserting it first at 4,500
    // keeps it there apart from the shift caused by the next insert.
    names.insert(names.begin() + 4500, "robot " + std::string(70000, 'x'));
    // A name of 65,532 bytes: with tab, newline and a two-digit percentage its row is exactly
    // 65,536 bytes.
    names.insert(names.begin() + 100, "robot " + std::string(65536 - 10, 'y'));
    std::string content;
    for (const std::string& name : names)
        content += name + "\n";
    const RunResult r = run({"search", "--tags-file", writeTags(content), "robot"});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    // The expected rows come from the scorer in this process, in the order getSortedScoresArray
    // returns.
    TSoftScoreRedux scorer;
    scorer.bDecayColumnWeights = scorer.bCompareWordByWord = true;
    scorer.minPctMaxScore = 30;
    for (const std::string& name : names)
        scorer.scoreAndStore("robot", name, name);
    std::string expected;
    for (const TScoreRec& rec : scorer.getSortedScoresArray())
        expected += std::to_string(rec.pctMaxScore) + "\t" + std::string(rec.details) + "\n";
    // Sizes are checked first, and then equality as a bare truth value, so a failure reports two
    // numbers instead of printing megabytes of rows.
    EXPECT_EQ(r.out.size(), expected.size());
    EXPECT_TRUE(r.out == expected);
}

// Covers both option spellings, "--report PATH" and "--tags-file=PATH"; an explicit report path
// means the default scores folder is never created.
TEST_F(CommandLineTest, SearchWritesTheReportWhereAsked)
{
    const std::string tags = writeTags("robot\n");
    const std::string report = (m_dir / "mine.txt").string();
    const RunResult r = run({"search", "--report", report, "--tags-file=" + tags, "robot"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "100\trobot\n");
    EXPECT_NE(loadStringFromFile(report).find("Details: robot\r\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(getAppDataDir_local("scores", "")));
}

// With delimiter "-", "Per-budget" becomes prefix "Per-" and term "budget": only tags starting
// with "Per-" ignoring ASCII case are scored, on what follows the prefix, so "Proj-budget" is
// dropped while "per-Budget plan" is scored and shown whole.
TEST_F(CommandLineTest, NestedTagsDelimiter)
{
    const std::string tags = writeTags("Per-budget\nProj-budget\nper-Budget plan\nbudget\n");
    const RunResult r = run({"search", "--tags-file", tags, "--delimiter", "-", "Per-budget"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.find("Proj-budget"), std::string::npos);
    // The first 15 bytes are the whole top row: "100", tab, "Per-budget" and a newline.
    EXPECT_EQ(r.out.substr(0, 15), "100\tPer-budget\n");
    EXPECT_NE(r.out.find("\tper-Budget plan\n"), std::string::npos);
}

// Exit code 2 marks a usage error found in the arguments, 1 a failure while running; either way
// the message goes to the error stream and nothing is printed as output.
TEST_F(CommandLineTest, UserErrorsAndRuntimeErrors)
{
    const std::string tags = writeTags("robot\n");
    const std::string missing = (m_dir / "nope.txt").string();
    const std::string empty = (m_dir / "empty.txt").string();
    StringToFile("", empty);
    const std::string blank = (m_dir / "blank.txt").string();
    StringToFile("\n \r\n\t\n", blank);
    struct Case
    {
        std::vector<std::string> args;
        int exitCode;
        std::string errContains;
    };
    // One character over this length must be refused, which the expected "1001 characters" message
    // confirms.
    const std::string longest(kMaxSearchTermCharacters, 'x');
    // Multi-byte characters count once: 1,000 of them are a term of 2,000 bytes that is allowed.
    std::string longestAccented;
    for (std::size_t i = 0; i < kMaxSearchTermCharacters; ++i)
        longestAccented += "\xC3\xA9";
    // The run without a tag file finds no notes client under the fresh config folder and fails
    // with exit code 1.
    const Case cases[] = {
        {{"search", "--tags-file", tags, "  ", ""}, 2, "Please enter at least one tag to search for.\n"},
        {{"search", "--tags-file", tags, "robot", longest + "y"}, 2, "A search term is 1001 characters long;"},
        {{"search", "--tags-file", tags, longestAccented + "\xC3\xA9"}, 2, "at most 1000 characters"},
        {{"score", longest + "y", "robot"}, 2, "A search term is 1001 characters long;"},
        {{"search", "--tags-file", tags}, 2, "Please enter at least one tag to search for.\n"},
        {{"search", "--tags-file", tags, "a", "b", "c", "d"}, 2, "at most three search terms"},
        {{"search"}, 2, "Please enter at least one tag to search for.\n"}, // before App Paths are looked up
        {{"search", "--tags-file", empty, "robot"}, 1, "(readTagNames) The file \"" + empty + "\" holds no tag names."},
        {{"search", "--tags-file", blank, "robot"}, 1, "(readTagNames) The file \"" + blank + "\" holds no tag names."},
        {{"search", "robot"}, 1, "No notes client was found: "},
        {{"search", "--tags-file", tags, "--user", "x", "robot"}, 2, "not both"},
        {{"search", "--tags-file"}, 2, "needs a value"},
        {{"search", "--colour", "robot"}, 2, "unknown option --colour"},
        {{"frobnicate"}, 2, "unknown command"},
        {{}, 2, "no command"},
        {{"score", "robot"}, 2, "TERM and a TEXT"},
        {{"search", "--tags-file", missing, "robot"}, 1, missing},
        {{"search", "--tags-file", tags, "--report", (m_dir / "no/such/dir/r.txt").string(), "robot"},
         1,
         (m_dir / "no/such/dir/r.txt").string()},
    };
    // Each case checks only that its text appears somewhere in the error output, not the whole
    // message.
    for (const Case& c : cases) {
        const RunResult r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.errContains), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// 100 of 2001 is 4.9975 percent, shown as "5.0%", with 30 columns times that fraction truncated to
// one '#'; 101 of 2001 is 5.05 percent, still "5.0%" after rounding to one decimal, so only the
// 0.0% draw from the status message and the 5.0% draw appear.
TEST(TerminalProgress, DrawsABarOnATerminalAndNothingElsewhere)
{
    std::ostringstream terminal;
    {
        // The inner block ends the object's life before the stream is read, so anything it writes
        // when destroyed is included.
        TerminalProgress progress(terminal, true);
        progress.displayStatusMessage("Scoring Tag: robotics", clBlack);
        progress.displayProgress(100, 2001);
        progress.displayProgress(101, 2001); // the same tenth of a percent: not drawn again
        progress.displayStatusMessage("FINISHED Scoring Tag: robotics", clBlack);
    }
    const std::string shown = terminal.str();
    EXPECT_NE(shown.find("] 0.0%  robotics"), std::string::npos) << shown;
    EXPECT_NE(shown.find("[#.............................] 5.0%  robotics"), std::string::npos) << shown;
    std::size_t draws = 0;
    for (std::size_t at = shown.find("%  robotics"); at != std::string::npos; at = shown.find("%  robotics", at + 1))
        ++draws;
    EXPECT_EQ(draws, 2u) << shown;
    // The last four bytes are a carriage return and the terminal escape that erases the line,
    // leaving no bar behind.
    EXPECT_EQ(shown.substr(shown.size() - 4), "\r\x1b[K") << "the bar is cleared at the end";

    std::ostringstream pipe;
    {
        // With false as the second argument the stream is treated as not a terminal, and neither
        // messages nor progress produce any output.
        TerminalProgress progress(pipe, false);
        progress.displayStatusMessage("Scoring Tag: robotics", clBlack);
        progress.displayProgress(100, 201);
    }
    EXPECT_EQ(pipe.str(), "");
}

// A term of exactly the limit is accepted both as single-byte characters and as multi-byte
// characters twice as many bytes long.
TEST_F(CommandLineTest, TheLongestSearchTermIsScored)
{
    std::string longestAccented;
    for (std::size_t i = 0; i < kMaxSearchTermCharacters; ++i)
        longestAccented += "\xC3\xA9";
    for (const std::string& term : {std::string(kMaxSearchTermCharacters, 'x'), longestAccented}) {
        const RunResult r = run({"search", "--tags-file", writeTags("robot\n"), term});
        EXPECT_EQ(r.exitCode, 0) << r.err;
    }
}

// The score, its percentage, and the text with the letters that made the score in brackets (a
// character of several bytes whole).
TEST(CommandLine, ScoreExplainsOnePair)
{
    // The first line is score and percentage; "Robotics" scores one more than "robot", and its
    // first letter stays outside the brackets.
    EXPECT_EQ(run({"score", "robotics", "robot"}).out, "8 72\n[robot]\n");
    EXPECT_EQ(run({"score", "robotics", "Robotics"}).out, "9 81\nR[obotics]\n");
    EXPECT_EQ(run({"score", "--no-decay", "--whole-texts", "abc", "abc"}).out, "6 100\n[abc]\n");
    // The decay is on unless "--no-decay" is given, and it lowers the score for the same pair from
    // 6 to 5 without changing the 100 percent.
    EXPECT_EQ(run({"score", "--whole-texts", "abc", "abc"}).out, "5 100\n[abc]\n");
    // "--" ends the options, and a text longer than the term can score above 100 percent.
    EXPECT_EQ(run({"score", "--no-decay", "--whole-texts", "--", "aa", "aaa"}).out, "5 125\n[aaa]\n");
    const std::string accented = run({"score", "caf\xC3\xA9 tools", "Caf\xC3\xA9 zzz"}).out;
    EXPECT_EQ(accented.substr(accented.find('\n') + 1), "C[af\xC3\xA9] zzz\n");
    // With no match the score and percentage are zero and the text has no brackets.
    EXPECT_EQ(run({"score", "robotics", "zzz"}).out, "0 0\nzzz\n");
}

TEST(CommandLine, HelpAndVersion)
{
    const RunResult help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("search --tags-file FILE"), std::string::npos);
    for (const char* spelling : {"--version", "-V"}) {
        const RunResult version = run({spelling});
        EXPECT_EQ(version.exitCode, 0) << spelling;
        // The version text is fixed by the build through BRINDLE_EXPECTED_VERSION, and both
        // spellings must print the same single line.
        EXPECT_EQ(version.out, "brindle " BRINDLE_EXPECTED_VERSION "\n") << spelling;
    }
}

// "--help" among a command's options prints that command's usage and runs nothing; after "--"
// it is an argument like any other.
TEST(CommandLine, CommandHelp)
{
    // "--help" wins wherever it stands among options, even before a file that cannot be read and
    // before a term, and nothing is written to the error stream.
    const struct
    {
        std::vector<std::string> args;
        std::string usageStart;
    } cases[] = {
        {{"search", "--help"}, "Usage:\n  search [--user NAME"},
        {{"search", "--tags-file", "/nonexistent", "--help", "x"}, "Usage:\n  search [--user NAME"},
        {{"tags", "--user", "demo", "--help"}, "Usage:\n  tags --user NAME"},
        {{"score", "--help"}, "Usage:\n  score [--no-decay]"},
    };
    for (const auto& c : cases) {
        const RunResult result = run(c.args);
        EXPECT_EQ(result.exitCode, 0) << c.args.front();
        EXPECT_EQ(result.out.rfind(c.usageStart, 0), 0u) << result.out;
        EXPECT_EQ(result.out.find("Commands:"), std::string::npos) << c.args.front();
        EXPECT_EQ(result.err, "") << c.args.front();
    }
    // After "--" both "--help" arguments are the term and the text, scored as an exact match.
    const RunResult scored = run({"score", "--", "--help", "--help"});
    EXPECT_EQ(scored.exitCode, 0);
    EXPECT_THAT(scored.out, ::testing::EndsWith(" 100\n[--help]\n"));
}

// The real executable, end to end: tag names on standard input, redirected from a file (read
// whole at once) and through a pipe (read to its end); rows on standard output.
TEST_F(CommandLineTest, RealBinaryReadsStandardInput)
{
    const std::string tags = writeTags("Robotics\nrobot arm\n");
    // The path is single-quoted for the shell, so spaces in it are passed through intact.
    const std::string binary = std::string("'") + BRINDLE_EXECUTABLE + "' search --tags-file - robotics";
    // The first command redirects the file into standard input; the second pipes it through cat,
    // so the input cannot be read by size and must be read to its end.
    for (const std::string& command :
         {binary + " < '" + tags + "' 2>/dev/null", "cat '" + tags + "' | " + binary + " 2>/dev/null"}) {
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string out;
        char buffer[256];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, got);
        // pclose returns the shell's wait status, which is zero only for exit code 0.
        EXPECT_EQ(::pclose(pipe), 0) << command;
        EXPECT_EQ(out, "81\tRobotics\n72\trobot arm\n") << command;
    }
}

// A password read from an endless input stops at its length limit instead of filling memory.
TEST_F(CommandLineTest, RealBinaryRefusesAnEndlessPassword)
{
    const std::string errFile = (m_dir / "err.txt").string();
    const std::string command
        = std::string("'") + BRINDLE_EXECUTABLE + "' tags --user x --password-stdin < /dev/zero 2> '" + errFile + "'";
    // /dev/zero never ends, so the test can only finish if the password read stops at its limit.
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(loadStringFromFile(errFile), "brindle: (readPassword) The password is longer than 1024 bytes.\n");
}

// Keeps the permission bits, including set-id and sticky, so an extra bit fails the comparison; a
// failed stat is reported and yields zero from the cleared struct.
unsigned permissions(const fs::path& path)
{
    struct stat info = {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// A normal exit gives its code; a death by signal gives 1000 plus the signal number, so it never
// looks like an exit code.
int runBinary(const std::string& shellCommand)
{
    const int status = std::system(shellCommand.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// The report replaces the file at its path: never the tag file being searched, by any name.
TEST_F(CommandLineTest, ReportNeverReplacesTheTagFile)
{
    const std::string tagText = "robot\nrobotics\n";
    const std::string tags = writeTags(tagText);
    const std::string link = (m_dir / "link.txt").string();
    const std::string hardLink = (m_dir / "hard.txt").string();
    fs::create_symlink(tags, link);
    fs::create_hard_link(tags, hardLink);
    // The tag file by its own path, by a symbolic link and by a hard link are all refused with
    // exit code 2 and leave its content unchanged.
    for (const std::string& report : {tags, link, hardLink}) {
        const RunResult r = run({"search", "--tags-file", tags, "--report", report, "robot"});
        EXPECT_EQ(r.exitCode, 2) << report;
        EXPECT_NE(r.err.find("brindle: the score report \"" + report + "\" is the tag file being searched"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(loadStringFromFile(tags), tagText);
    }
    // Tags read from standard input ("-") still count as the tag file: a report path linking to
    // the redirected file is refused, and the link stays a link.
    const std::string command = std::string("'") + BRINDLE_EXECUTABLE + "' search --tags-file - --report '" + link
        + "' robot < '" + tags + "' > /dev/null 2>&1";
    EXPECT_EQ(runBinary(command), 2);
    EXPECT_EQ(loadStringFromFile(tags), tagText);
    EXPECT_TRUE(fs::is_symlink(link));
}

// Tag names are private: what a search creates is its owner's alone. A report that cannot be
// written in full leaves the previous one whole; a link is followed, a pipe written into.
TEST_F(CommandLineTest, ReportIsOwnerOnlyAndReplacedWholeOrNotAtAll)
{
    std::string tagText;
    for (int i = 0; i < 300; ++i)
        tagText += "robot " + std::to_string(i) + "\n";
    const std::string tags = writeTags(tagText);
    // The first search creates the default report, so its folders and mode can be checked.
    ASSERT_EQ(run({"search", "--tags-file", tags, "robot"}).exitCode, 0);
    const fs::path config = m_dir / "config";
    const fs::path scores = config / "CorvanexInc" / getExePrimaryFileNameOnly() / "scores";
    // The two folders below config and the scores folder are readable only by their owner; config
    // itself is left out.
    for (const fs::path& folder : {config / "CorvanexInc", scores.parent_path(), scores})
        EXPECT_EQ(permissions(folder), 0700u) << folder;
    EXPECT_EQ(permissions(scores / "SoftTags.txt"), 0600u);

    const std::string before = loadStringFromFile((scores / "SoftTags.txt").string());
    StringToFile(tagText + tagText, tags);
    {
        // With files capped at the old report's size, the report for twice as many tags cannot be
        // written in full.
        FileSizeLimit limit(before.size());
        const RunResult failed = run({"search", "--tags-file", tags, "robot"});
        EXPECT_EQ(failed.exitCode, 1);
        EXPECT_NE(failed.err.find((scores / "SoftTags.txt").string()), std::string::npos) << failed.err;
    }
    EXPECT_EQ(loadStringFromFile((scores / "SoftTags.txt").string()), before);
    // A failed write must leave the old report and no temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(scores), fs::directory_iterator()), 1) << "no temporary left";

    const std::string target = (m_dir / "target.txt").string();
    const std::string link = (m_dir / "report-link.txt").string();
    StringToFile("old", target);
    fs::create_symlink(target, link);
    // The symbolic link is followed: its target is rewritten with owner-only mode and the link
    // itself stays.
    ASSERT_EQ(run({"search", "--tags-file", tags, "--report", link, "robot"}).exitCode, 0);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_NE(loadStringFromFile(target).find("Details: robot 1\r\n"), std::string::npos);
    EXPECT_EQ(permissions(target), 0600u);

    const std::string fifo = (m_dir / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string piped;
    // Opening a FIFO for writing blocks until a reader opens it, so the reader starts first and is
    // joined after the search.
    std::thread reader([&] { piped = loadStringFromFile(fifo); });
    EXPECT_EQ(run({"search", "--tags-file", tags, "--report", fifo, "robot"}).exitCode, 0);
    reader.join();
    EXPECT_NE(piped.find("Details: robot 1\r\n"), std::string::npos);
}

// Under a file-size limit the report's write fails with a message naming the file; the
// process is not killed by the signal the limit raises.
TEST_F(CommandLineTest, RealBinaryReportsAFileSizeLimit)
{
    std::string tagText;
    for (int i = 0; i < 300; ++i)
        tagText += "robot " + std::to_string(i) + "\n";
    const std::string tags = writeTags(tagText);
    const std::string report = (m_dir / "report.txt").string();
    const std::string errFile = (m_dir / "err.txt").string();
    // "ulimit -f" caps file sizes in the shell that runs the binary, so the report write goes over
    // the limit; without the signal being handled the process would die of it instead of exiting
    // with 1.
    const std::string command = std::string("ulimit -f 4; '") + BRINDLE_EXECUTABLE + "' search --tags-file '" + tags
        + "' --report '" + report + "' robot > /dev/null 2> '" + errFile + "'";
    EXPECT_EQ(runBinary(command), 1);
    const std::string err = loadStringFromFile(errFile);
    EXPECT_NE(err.find("brindle: (TSoftScoreRedux.writeScoresToFile) Cannot write the file \"" + report),
              std::string::npos)
        << err;
    // The message must carry the system's text for the file-size error.
    EXPECT_NE(err.find("File too large"), std::string::npos) << err;
}

// An upgrade replaces the executable while it runs: its folders stay where they were.
TEST_F(CommandLineTest, RealBinaryKeepsItsFoldersWhenReplacedWhileRunning)
{
    // The test runs its own copy so that it can delete and replace the file while the child runs.
    const std::string binary = (m_dir / "brindle").string();
    fs::copy_file(BRINDLE_EXECUTABLE, binary);
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    // The child closes its copy of the write end, so it sees the end of its input once the test
    // closes its own.
    posix_spawn_file_actions_addclose(&actions, input[1]);
    // Standard output is sent to /dev/null so rows do not mix with the test's output.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {binary, "search", "--tags-file", "-", "robot"};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, binary.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    // Replaced only once the new program runs (it waits for its tag names on standard input).
    const std::string exe = "/proc/" + std::to_string(child) + "/exe";
    std::error_code error;
    // Until the child has started the copy the link names something else or cannot be read; the
    // error code keeps a failed read from throwing, and the loop polls every 5 ms.
    while (fs::read_symlink(exe, error) != binary)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Deleting the running file makes /proc show its path with " (deleted)" added, which must not
    // leak into folder names.
    fs::remove(binary);
    fs::copy_file(BRINDLE_EXECUTABLE, binary);
    const std::string tags = "robot\n";
    // The tags are written and the pipe closed only after the replacement, so the child finds its
    // folders afterwards and reads to end of input.
    ASSERT_EQ(::write(input[1], tags.data(), tags.size()), static_cast<ssize_t>(tags.size()));
    ::close(input[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The report must sit in the folder named after the executable's file name, not the suffixed
    // one.
    EXPECT_TRUE(fs::exists(m_dir / "config/CorvanexInc/brindle/scores/SoftTags.txt"));
    EXPECT_FALSE(fs::exists(m_dir / "config/CorvanexInc/brindle (deleted)"));
}

} // namespace
} // namespace brindle
