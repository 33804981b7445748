// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandLineInterface.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "cli/CommandLineSearchWindow.h"
#include "cli/TagFile.h"
#include "cli/TerminalProgress.h"
#include "common/AppFolders.h"
#include "common/ArgumentParser.h"
#include "common/BrindleError.h"
#include "common/CommandLineProgram.h"
#include "common/PasswordPrompt.h"
#include "common/Prefault.h"
#include "common/TextHelpers.h"
#include "evernote/Evernote.h"
#include "scoring/MatchedLetters.h"
#include "scoring/SoftScoreRedux.h"
#include "searchrun/SearchRun.h"
#include "searchrun/SearchScoring.h"
#include "settings/SettingsStore.h"

namespace brindle {

namespace {

// The help's "up to three" and both "at most three" messages spell this number out, so changing it
// means changing those texts too.
constexpr std::size_t kMaxSearchTerms = 3;

// The help: an introduction, each command's usage (which "brindle COMMAND --help" prints on its
// own), and the rest.
const char* const kHelpIntroduction = R"(Usage: brindle COMMAND [OPTIONS] [ARGUMENTS]

Brindle finds tags by their fuzzy "soft score" against up to three search terms.

Commands:
)";

// Indented to sit under "Commands:" in the full help, and also printed alone after "Usage:" by
// commandUsage for "search --help".
const char* const kSearchUsage = R"(  search [--user NAME [--password-stdin]] [--delimiter TEXT] [--report FILE]
         TERM [TERM [TERM]]
  search --tags-file FILE [--delimiter TEXT] [--report FILE] TERM [TERM [TERM]]
      Logs in to the notes client (once), fetches every tag name and scores
      each against each search term, as the window's SEARCH button does, and
      prints the ranked list, one row per line: the percentage, a TAB, the tag
      name. Tags below 30 percent are left out; a tag that matches two terms
      gets two rows. The terms, the delimiter and the login are saved in the
      settings, as the window saves them.
        --user NAME       log in as NAME; the password is asked for on the
                          terminal without echo, or read from the first line
                          of standard input with --password-stdin. Without
                          --user the login the settings hold is used.
        --tags-file FILE  score the tag names in FILE instead (UTF-8, one per
                          line; "-" reads standard input); no login, nothing
                          saved
        --delimiter TEXT  nested tags: with "-", the term "Per-budget" scores
                          only tags that start with "Per-", by the rest of
                          their name
        --report FILE     where to write the score report (default:
                          <app-data>/CorvanexInc/brindle/scores/SoftTags.txt)
)";

const char* const kTagsUsage = R"(  tags --user NAME [--password-stdin]
      Logs in to the notes client as NAME and prints every tag name, one per
      line, in the client's order. The password is asked for on the terminal
      without echo, or read from the first line of standard input with
      --password-stdin; it is never taken as an argument.
)";

const char* const kScoreUsage = R"(  score [--no-decay] [--whole-texts] TERM TEXT
      Prints "SCORE PCT": the soft score of TEXT against TERM, and that score
      as a percentage of TERM's score against itself; then TEXT with the
      letters that made the score in brackets. By default it scores as a
      search does: decaying column weights, word by word.
        --no-decay        every column weighs the same
        --whole-texts     compare the whole texts, not word by word
)";

const char* const kHelpConclusion = R"(
  -h, --help     show this help and exit (COMMAND --help: that command's usage)
  -V, --version  show the version and exit

Put "--" before a term that starts with "--".
Exit status: 0 on success, 1 on an error while working (a refused login
among them), 2 on a usage error or missing input.

Examples:
  brindle search --user demo robotics garden
  brindle search --tags-file data/sample-tags.txt robotics garden
  brindle search --tags-file tags.txt --delimiter - Proj-budget
  brindle score robotics "Robotics club"
)";

// Gives each command's own --help the same "Usage:" heading over its usage block.
std::string commandUsage(const char* usage)
{
    return std::string("Usage:\n") + usage;
}

void requireShortSearchTerms(const TDynamicStringArray& terms)
{
    // An empty text means every term is short enough; otherwise that text becomes the MissingInput
    // error.
    if (const std::string tooLong = tooLongSearchTermText(terms); !tooLong.empty())
        throw MissingInput(tooLong);
}

TDynamicStringArray searchTermsFrom(const std::vector<std::string>& positionals)
{
    // Counted before trimming, so four arguments are refused even when one of them is blank.
    if (positionals.size() > kMaxSearchTerms)
        throw UsageError("at most three search terms are allowed");
    TDynamicStringArray terms;
    for (const std::string& arg : positionals) {
        // Blank terms are dropped: "robotics", "  ", "garden" gives two terms, and arguments that
        // are all blank end in the MissingInput below.
        std::string term = Trim(arg);
        if (!term.empty())
            terms.push_back(std::move(term));
    }
    if (terms.empty())
        throw MissingInput("Please enter at least one tag to search for.");
    // Checked after trimming, so surrounding blanks do not count toward a term's length.
    requireShortSearchTerms(terms);
    return terms;
}

// The search as the window would take it: the terms as given (blank ones too), the delimiter
// given or none, and the login given or else the one the settings store holds.
TSearchRequest searchRequest(const ParsedArguments& parsed)
{
    // The std::copy below writes one element of sourceTags per positional, so the count is bounded
    // here as well, without relying on searchTermsFrom having run first.
    if (parsed.positionals.size() > kMaxSearchTerms)
        throw UsageError("at most three search terms are allowed");
    TSearchRequest request;
    // Copied untrimmed, blanks included, as the window passes its fields; with fewer than three
    // terms the remaining elements keep their defaults.
    std::copy(parsed.positionals.begin(), parsed.positionals.end(), request.sourceTags.begin());
    const std::string* delimiter = parsed.value("--delimiter");
    // The lambda holds its own copy of the delimiter, so the request does not point into parsed;
    // without --delimiter it returns an empty string.
    request.delimiter = [delimiter = delimiter ? *delimiter : std::string()] { return delimiter; };
    if (const std::string* user = parsed.value("--user")) {
        request.userName = *user;
        request.password = readPassword("Password for " + *user + ": ", parsed.has("--password-stdin"));
    } else if (!parsed.value("--tags-file")) {
        const TLoginDetails stored = loadLoginDetails();
        request.userName = stored.userName;
        request.password = stored.password;
    }
    return request;
}

std::string defaultScoreReportPath()
{
    return getAppDataDir_local("scores", "") + "SoftTags.txt";
}

// The report replaces the file at its path; when that is the tag file (by any name, through a
// link, or fed on standard input), the search would destroy its own input.
void refuseReportOverTagFile(const TTagNameFile& tagFile, const std::string& reportPath)
{
    if (tagFile.isSameFileAs(reportPath))
        throw UsageError("the score report \"" + reportPath
                         + "\" is the tag file being searched and would replace it; name another file with --report");
}

int runSearch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const ParsedArguments parsed
        = parseArguments(args, {"--tags-file", "--delimiter", "--report", "--user"}, {"--password-stdin"});
    const std::string* tagsFile = parsed.value("--tags-file");
    if (tagsFile && parsed.value("--user"))
        throw UsageError("search takes --tags-file or --user, not both");
    const std::string* report = parsed.value("--report");
    // Terms are arguments: missing ones are reported before anything is asked for or looked up.
    const TDynamicStringArray searchTerms = searchTermsFrom(parsed.positionals);
    // May prompt for a password or read it from standard input, so it comes only after the terms
    // have passed their checks.
    TSearchRequest request = searchRequest(parsed);

    // What a search of 100,000 tags allocates in all, below the largest block main lets the
    // heap serve itself.
    constexpr std::size_t kSearchHeap = 24 << 20;
    preferLargePagesForHeap(kSearchHeap);

    // Only the process's own terminal gets a progress bar; a caller's stream never does.
    TerminalProgress progress(err, &err == &std::cerr && isatty(STDERR_FILENO) == 1);
    // Only one of the two is made: the tag file when --tags-file is given, otherwise access to the
    // notes client; both live until the function returns, so request.evernote stays valid for the
    // whole run.
    std::unique_ptr<TEvernoteWindowsAPI> evernote;
    std::unique_ptr<TTagNameFile> tagFile;
    if (tagsFile) {
        tagFile = std::make_unique<TTagNameFile>(*tagsFile);
        // Without --report the check compares the tag file against the default report path.
        refuseReportOverTagFile(*tagFile, report ? *report : defaultScoreReportPath());
    } else
        evernote = std::make_unique<TEvernoteWindowsAPI>(createPlatformEvernoteAccess());
    // Null when a tag file is searched; cmdSearchClick, which would use it, then is not called.
    request.evernote = evernote.get();
    TCommandLineSearchWindow window(progress, out);
    TStoredSearchSettings settings(report ? std::optional<std::string>(*report) : std::nullopt);
    TSearchRun run(window, settings);
    // A tag file's names are scored directly against the trimmed terms; otherwise cmdSearchClick
    // takes the whole request, untrimmed terms and login included, as the window's SEARCH button
    // would.
    if (tagFile)
        run.scoreAndShowTags(searchTerms, tagFile->names(), request.delimiter);
    else
        run.cmdSearchClick(request);
    // The bar is cleared before anything more is written to err, so the message and notice below
    // do not land on the bar's line.
    progress.finish();
    // Any message box the run showed becomes the error of this command.
    if (window.message())
        throw MissingInput(*window.message());
    if (window.weakLoginNotice())
        err << "brindle: " << *window.weakLoginNotice() << '\n';

    // An empty result still ends with success; the note goes to err, so out stays empty.
    if (!window.hasRows())
        err << "brindle: no tag scored 30 percent or more against the search terms\n";
    return kExitSuccess;
}

int runTags(const std::vector<std::string>& args, std::ostream& out)
{
    const ParsedArguments parsed = parseArguments(args, {"--user"}, {"--password-stdin"});
    const std::string* user = parsed.value("--user");
    // Refuses a missing --user and also any positional argument.
    if (!user || !parsed.positionals.empty())
        throw UsageError("tags needs --user NAME and nothing else");
    const std::string password = readPassword("Password for " + *user + ": ", parsed.has("--password-stdin"));
    TEvernoteWindowsAPI evernote(createPlatformEvernoteAccess());
    // Logs in before getTagsSimple fills the list; the names keep the client's order.
    evernote.Initialize(*user, password);
    TDynamicStringArray tagNames;
    evernote.getTagsSimple(tagNames);
    // Joined into one string so that the names go out in a single write, followed by a flush.
    std::string text;
    for (const std::string& name : tagNames)
        text.append(name).push_back('\n');
    out << text << std::flush;
    return kExitSuccess;
}

// The text with each run of marked characters in brackets; a character of several bytes is
// marked whole when any of its bytes is.
std::string bracketMatchedLetters(std::string_view text, const std::vector<bool>& marked)
{
    // UTF-8 continuation bytes have the form 10xxxxxx: "é" is 0xC3 0xA9, and 0xA9 & 0xC0 is 0x80,
    // so both bytes form one character.
    const auto isContinuation = [&](std::size_t k) { return (static_cast<unsigned char>(text[k]) & 0xc0) == 0x80; };
    std::string line;
    bool open = false;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = start + 1;
        while (end < text.size() && isContinuation(end))
            ++end;
        // Reads marked[start, end), so marked needs at least one entry for each byte of text.
        const bool hit = std::any_of(marked.begin() + static_cast<std::ptrdiff_t>(start),
                                     marked.begin() + static_cast<std::ptrdiff_t>(end), [](bool b) { return b; });
        // Brackets are written only when the marking changes: "abcd" with b and c marked gives
        // "a[bc]d", one pair around the run.
        if (hit != open)
            line.push_back(hit ? '[' : ']');
        open = hit;
        line.append(text.substr(start, end - start));
        start = end;
    }
    // Closes a run that reaches the end of the text.
    if (open)
        line.push_back(']');
    return line;
}

int runScore(const std::vector<std::string>& args, std::ostream& out)
{
    const ParsedArguments parsed = parseArguments(args, {}, {"--no-decay", "--whole-texts"});
    // TERM and TEXT are exactly two arguments, so a text with spaces has to be quoted as one.
    if (parsed.positionals.size() != 2)
        throw UsageError("score needs a TERM and a TEXT");
    // Only TERM is limited in length, as a search term would be; TEXT may be of any length.
    requireShortSearchTerms({parsed.positionals[0]});
    TSoftScoreRedux scorer;
    // Both switches turn a default off, so with neither given the scorer works as a search does.
    scorer.bDecayColumnWeights = !parsed.has("--no-decay");
    scorer.bCompareWordByWord = !parsed.has("--whole-texts");
    std::int32_t pct = 0;
    const std::string& text = parsed.positionals[1];
    // The percentage comes back through pct; the return value is the raw score.
    const std::int32_t score = scorer.score(parsed.positionals[0], text, pct);
    // Given the same two flags as the scorer, so the brackets show the letters of the mode that
    // made the printed score.
    const TMatchedLetters letters
        = matchedLetters(parsed.positionals[0], text, scorer.bDecayColumnWeights, scorer.bCompareWordByWord);
    out << score << ' ' << pct << '\n' << bracketMatchedLetters(text, letters.marked) << '\n' << std::flush;
    return kExitSuccess;
}

} // namespace

int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    // The full help is the introduction, the three usages separated by blank lines, and the
    // conclusion.
    const std::string help
        = std::string(kHelpIntroduction) + kSearchUsage + '\n' + kTagsUsage + '\n' + kScoreUsage + kHelpConclusion;
    const std::string searchUsage = commandUsage(kSearchUsage);
    const std::string scoreUsage = commandUsage(kScoreUsage);
    const std::string tagsUsage = commandUsage(kTagsUsage);
    // The lambdas capture out, err and the usage strings by reference, which holds because program
    // lives only within this call.
    const TCommandLineProgram program{
        "brindle",
        help,
        {
            {{"search"}, [&](const TCommandArguments& args) { return runSearch(args, out, err); }, searchUsage},
            {{"score"}, [&](const TCommandArguments& args) { return runScore(args, out); }, scoreUsage},
            {{"tags"}, [&](const TCommandArguments& args) { return runTags(args, out); }, tagsUsage},
        }};
    return runCommandLineProgram(program, argc, argv, out, err);
}

} // namespace brindle
