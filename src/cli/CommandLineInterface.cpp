#include "cli/CommandLineInterface.h"

#include <charconv>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/SearchScoring.h"
#include "cli/ArgumentParser.h"
#include "cli/TagFile.h"
#include "cli/TerminalProgress.h"
#include "common/BrindleError.h"
#include "common/TextHelpers.h"
#include "common/Version.h"
#include "scoring/SoftScoreRedux.h"

namespace brindle {

namespace {

constexpr std::size_t kMaxSearchTerms = 3;

// Input the user must supply, worded as the window's message boxes word it.
class MissingInput : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

const char* const kHelp = R"(Usage: brindle COMMAND [OPTIONS] [ARGUMENTS]

Brindle finds tags by their fuzzy "soft score" against up to three search terms.

Commands:
  search --tags-file FILE [--delimiter TEXT] [--report FILE] TERM [TERM [TERM]]
      Scores every tag name in FILE (UTF-8, one per line; "-" reads standard
      input) against each search term and prints the ranked list, one row per
      line: the percentage, a TAB, the tag name. Tags below 30 percent are left
      out; a tag that matches two terms gets two rows.
        --tags-file FILE  the tag names to score
        --delimiter TEXT  nested tags: with "-", the term "Per-budget" scores
                          only tags that start with "Per-", by the rest of
                          their name
        --report FILE     where to write the score report (default:
                          <app-data>/CorvanexInc/brindle/scores/SoftTags.txt)

  score [--no-decay] [--whole-texts] TERM TEXT
      Prints "SCORE PCT": the soft score of TEXT against TERM, and that score
      as a percentage of TERM's score against itself. By default it scores as
      a search does: decaying column weights, word by word.
        --no-decay        every column weighs the same
        --whole-texts     compare the whole texts, not word by word

  --help      show this help and exit
  --version   show the version and exit

Put "--" before a term that starts with "--".
Exit status: 0 on success, 1 on an error while working, 2 on a usage error or
missing input.

Examples:
  brindle search --tags-file data/sample-tags.txt robotics garden
  brindle search --tags-file tags.txt --delimiter - Proj-budget
  brindle score robotics "Robotics club"
)";

std::vector<std::string> argumentsFrom(int argc, const char* const* argv, int first)
{
    std::vector<std::string> args;
    for (int i = first; i < argc; ++i)
        args.emplace_back(argv[i]);
    return args;
}

TDynamicStringArray searchTermsFrom(const std::vector<std::string>& positionals)
{
    if (positionals.size() > kMaxSearchTerms)
        throw UsageError("at most three search terms are allowed");
    TDynamicStringArray terms;
    for (const std::string& arg : positionals) {
        std::string term = Trim(arg);
        if (!term.empty())
            terms.push_back(std::move(term));
    }
    if (terms.empty())
        throw MissingInput("Please enter at least one tag to search for.");
    return terms;
}

// Prints the ranked list: the percentage, a TAB and the tag name per row, through one
// buffer, since a search over many tags can rank hundreds of thousands of rows.
void printListRows(const TDynamicScoreRecArray& sortedScores, std::ostream& out)
{
    constexpr std::size_t kFlushSize = 64 * 1024;
    std::string text;
    text.reserve(kFlushSize + 256);
    char number[16];
    for (const TScoreRec& rec : sortedScores) {
        const auto result = std::to_chars(number, number + sizeof number, rec.pctMaxScore);
        text.append(number, result.ptr);
        text += '\t';
        text += rec.details;
        text += '\n';
        if (text.size() >= kFlushSize) {
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            text.clear();
        }
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
}

int runSearch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const ParsedArguments parsed = parseArguments(args, {"--tags-file", "--delimiter", "--report"}, {});
    const std::string* tagsFile = parsed.value("--tags-file");
    if (!tagsFile)
        throw UsageError("search needs --tags-file FILE");
    const TDynamicStringArray terms = searchTermsFrom(parsed.positionals);
    const std::string* delimiter = parsed.value("--delimiter");
    const std::string* report = parsed.value("--report");

    const TTagNameFile tagFile(*tagsFile);
    TSoftScoreRedux scorer;
    configureSearchScorer(scorer);
    // Only the process's own terminal gets a progress bar; a caller's stream never does.
    TerminalProgress progress(err, &err == &std::cerr && isatty(STDERR_FILENO) == 1);
    doScoreTags(terms, tagFile.names(), delimiter ? *delimiter : std::string(), scorer, progress);
    progress.finish();

    scorer.writeScoresToFile(report ? *report : prepareScoreReportPath());
    const TDynamicScoreRecArray& sortedScores = scorer.getSortedScoresArray();
    printListRows(sortedScores, out);
    if (sortedScores.empty())
        err << "brindle: no tag scored 30 percent or more against the search terms\n";
    return kExitSuccess;
}

int runScore(const std::vector<std::string>& args, std::ostream& out)
{
    const ParsedArguments parsed = parseArguments(args, {}, {"--no-decay", "--whole-texts"});
    if (parsed.positionals.size() != 2)
        throw UsageError("score needs a TERM and a TEXT");
    TSoftScoreRedux scorer;
    scorer.bDecayColumnWeights = !parsed.has("--no-decay");
    scorer.bCompareWordByWord = !parsed.has("--whole-texts");
    std::int32_t pct = 0;
    const std::int32_t score = scorer.score(parsed.positionals[0], parsed.positionals[1], pct);
    out << score << ' ' << pct << '\n' << std::flush;
    return kExitSuccess;
}

int dispatch(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "--help" || command == "-h" || command == "help") {
        out << kHelp;
        return kExitSuccess;
    }
    if (command == "--version") {
        out << "brindle " << getEXEVersionInfoAsString("") << '\n';
        return kExitSuccess;
    }
    if (command == "search")
        return runSearch(argumentsFrom(argc, argv, 2), out, err);
    if (command == "score")
        return runScore(argumentsFrom(argc, argv, 2), out);
    throw UsageError(command.empty() ? "no command given" : "unknown command '" + command + "'");
}

} // namespace

int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    try {
        return dispatch(argc, argv, out, err);
    } catch (const UsageError& e) {
        err << "brindle: " << e.what() << "\nTry 'brindle --help' for more information.\n";
        return kExitUsage;
    } catch (const MissingInput& e) {
        err << e.what() << '\n';
        return kExitUsage;
    } catch (const std::exception& e) {
        err << "brindle: " << e.what() << '\n';
        return kExitRuntimeError;
    }
}

} // namespace brindle
