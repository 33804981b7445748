// SPDX-License-Identifier: GPL-3.0-or-later
#include "localclient/program/NotesCommandLine.h"

#include <exception>
#include <iostream>
#include <unistd.h>

#include "common/AppFolders.h"
#include "common/AppPathsIni.h"
#include "common/ArgumentParser.h"
#include "common/BrindleError.h"
#include "common/CommandLineProgram.h"
#include "common/PasswordPrompt.h"
#include "localclient/store/EnexImport.h"
#include "localclient/store/TagNames.h"

namespace brindle {

namespace {

// The text that --help prints. Its promises are kept by the functions below and by the store: the
// password is never an argument, an import stores all files or none, and the exit codes hold.
const char* const kHelp = R"(Usage: brindle-notes COMMAND [ARGUMENTS]

The local notes client: keeps accounts and the notes imported from ENEX export
files in one store, lists their tags, and shows the notes that carry a tag.

Commands:
  add-account NAME [--password-stdin]
      Creates an account. The password is asked for on the terminal without
      echo, or read from the first line of standard input with
      --password-stdin. It is never taken as an argument.
  import NAME FILE...
      Imports ENEX files into the account, each as the notebook named after
      the file; importing a file again replaces that notebook's notes. Two
      files of one name are refused. All files are imported, or none: a file
      that cannot be read stores nothing. Tags holding control characters
      are left off their notes and named. When no App Paths file names a
      notes client yet, registers this program as one (see register).
  tags NAME        Lists the account's tags, in the order first seen.
  notebooks NAME   Lists the account's notebooks.
  register
      Names this program in the user's App Paths (AppPaths.ini) as the notes
      client and its command-line tool, so that Brindle uses it. Without an
      entry Brindle uses the brindle-notes installed with it.
  showNotes /q QUERY
      Shows the notes of the account that last logged in which match QUERY,
      in a window, or as a list when there is no display. QUERY terms, all of
      which must match: tag:NAME, tag:"NAME WITH BLANKS", notebook:NAME,
      intitle:WORD, plain words; a leading - negates a term.
  --help, --version (-V)

Without a command, opens the notes client's window, which does the same:
create or choose an account, import ENEX files, see the notebooks and tags.

The store: $XDG_DATA_HOME/CorvanexInc/notes/notes.sqlite, by default
~/.local/share/CorvanexInc/notes/notes.sqlite; a store at the old place,
<config>/CorvanexInc/notes/notes.sqlite, moves there on first use.
Exit status: 0 on success, 1 on an error while working, 2 on a usage error.
)";

std::string onlyPositional(const ParsedArguments& parsed, const char* what)
{
    // Any missing or extra word is a UsageError, which ends with exit status 2.
    if (parsed.positionals.size() != 1)
        throw UsageError(std::string(what) + " needs exactly one account NAME");
    return parsed.positionals.front();
}

void printLines(const std::vector<std::string>& lines, std::ostream& out)
{
    for (const std::string& line : lines)
        out << line << '\n';
    // The flush puts the whole list out before the command returns its exit code.
    out.flush();
}

int addAccount(const std::vector<std::string>& args, std::ostream& out)
{
    const ParsedArguments parsed = parseArguments(args, {}, {"--password-stdin"});
    const std::string name = onlyPositional(parsed, "add-account");
    const bool fromStdin = parsed.has("--password-stdin");
    // With --password-stdin the password is read once, because a piped line cannot be asked for
    // twice.
    const std::string password = readPassword("Password for " + name + ": ", fromStdin);
    // On the terminal the password is asked for twice. A mismatch throws before the store is
    // opened, so no store file is created.
    if (!fromStdin && readPassword("Repeat the password: ", false) != password)
        throw EBrindleError("add-account", "The two passwords differ; the account was not created.");
    // This is the only command that opens the store in its default mode rather than MustExist. It
    // prints the name that addAccount returns, not the argument.
    const std::string created = TNotesStore(TNotesStore::defaultPath()).addAccount(name, password);
    out << "Created the account \"" << created << "\".\n";
    return kExitSuccess;
}

// The names are escaped: they hold the very characters that would break the line.
void printTagsLeftOff(const std::vector<std::string>& tags, std::ostream& out)
{
    if (tags.empty())
        return;
    // A list of one tag gets the singular wording and longer lists the plural.
    out << "Left off " << tags.size() << (tags.size() == 1 ? " tag that holds" : " tags that hold")
        << " control characters, which a tag name cannot have:";
    // The first name opens with a quote and later names with a comma and a quote, so two tags
    // print as "a", "b" followed by the closing period.
    for (std::size_t i = 0; i < tags.size(); ++i)
        out << (i == 0 ? " \"" : ", \"") << visibleTagName(tags[i]) << '"';
    out << ".\n";
}

// All the files in one transaction, as the window imports them: a file refused stores nothing of
// the others either.
int importFiles(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const ParsedArguments parsed = parseArguments(args, {}, {});
    if (parsed.positionals.size() < 2)
        throw UsageError("import needs an account NAME and at least one FILE");
    // The files are the positionals from the second one on. The first positional is the account.
    const std::vector<std::string> files(parsed.positionals.begin() + 1, parsed.positionals.end());
    // Duplicate notebook names are refused before the store is opened, so that error leaves the
    // store untouched.
    checkNotebooksDiffer(files, "import");
    TNotesStore store(TNotesStore::defaultPath(), TNotesStore::TOpenMode::MustExist);
    // The progress line is drawn only when err is the process's real standard error and that is a
    // terminal. Redirected output and substituted streams get no carriage-return updates.
    const bool showProgress = &err == &std::cerr && ::isatty(STDERR_FILENO) == 1;
    const std::string what = files.size() == 1 ? files.front() : std::to_string(files.size()) + " files";
    int shownPercent = -1;
    const auto progress = [&](std::uint64_t done, std::uint64_t total) {
        // The percent is rounded down: 1 of 3 gives 33. A total of 0 counts as 100. Only a change
        // redraws, so at most 101 updates are written however many chunks the import reports.
        const int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
        if (showProgress && percent != shownPercent)
            err << "\rImporting " << what << ": " << (shownPercent = percent) << " %" << std::flush;
    };
    const std::vector<TImportSummary> summaries = store.importEnexFiles(parsed.positionals.front(), files, progress);
    if (showProgress)
        err << "\r\033[K" << std::flush;
    // summaries is indexed like files, which relies on importEnexFiles returning one summary per
    // file in the same order.
    for (std::size_t i = 0; i < files.size(); ++i) {
        out << "Imported " << summaries[i].notes << " notes from \"" << files[i] << "\" into the notebook \""
            << summaries[i].notebook << "\" (" << summaries[i].newTags << " new tags).\n";
        printTagsLeftOff(summaries[i].tagsLeftOff, out);
    }
    out.flush();
    // Registration is tried only after the import returned. With onlyWhenNone it prints nothing
    // when a client is already named.
    if (const std::optional<std::string> registered = registerNotesClient(GetModulePathName(), true))
        out << *registered << '\n';
    return kExitSuccess;
}

int listTags(const std::vector<std::string>& args, std::ostream& out)
{
    const std::string account = onlyPositional(parseArguments(args, {}, {}), "tags");
    printLines(TNotesStore(TNotesStore::defaultPath(), TNotesStore::TOpenMode::MustExist).tagNames(account), out);
    return kExitSuccess;
}

int listNotebooks(const std::vector<std::string>& args, std::ostream& out)
{
    const std::string account = onlyPositional(parseArguments(args, {}, {}), "notebooks");
    printLines(TNotesStore(TNotesStore::defaultPath(), TNotesStore::TOpenMode::MustExist).notebookNames(account), out);
    return kExitSuccess;
}

int registerClient(const std::vector<std::string>& args, std::ostream& out)
{
    if (!args.empty())
        throw UsageError("register takes no arguments");
    // With onlyWhenNone false, registerNotesClient returns a line on every path that does not
    // throw, and this dereferences it.
    out << *registerNotesClient(GetModulePathName(), false) << '\n';
    return kExitSuccess;
}

// The words of the client's command-line tool: showNotes /q QUERY, the switch in any case and
// with '-' as well as '/'.
int showNotes(const std::vector<std::string>& args, std::ostream& out, const TShowNotesInWindow& window)
{
    // Exactly two words are accepted, so a query of several terms must reach the program as one
    // quoted argument.
    if (args.size() != 2 || (args[0] != "/q" && args[0] != "/Q" && args[0] != "-q"))
        throw UsageError("showNotes needs /q QUERY");
    TShowNotesRequest request;
    request.query = args[1];
    TNotesStore store(TNotesStore::defaultPath(), TNotesStore::TOpenMode::MustExist);
    // A store with no recorded login is an error while working (exit 1), not a usage error.
    const std::optional<std::string> account = store.currentAccount();
    if (!account)
        throw EBrindleError("showNotes", "No account has logged in yet, so there are no notes to show.");
    // readNoteQuery parses the text for that account, and findNotes returns the matching
    // summaries.
    request.notes = store.findNotes(*account, store.readNoteQuery(*account, request.query));
    // The pointer is to a local store, so it is valid only while this function runs. The window is
    // called synchronously below.
    request.store = &store;
    // An empty window function means no display, and the list is printed instead. When there is a
    // window, its return value becomes the exit code.
    if (window)
        return window(request);
    for (const TNoteSummary& note : request.notes)
        out << formatNoteLine(note) << '\n';
    // One note gives "1 note matches tag:x"; three give "3 notes match tag:x".
    out << request.notes.size() << (request.notes.size() == 1 ? " note matches " : " notes match ") << request.query
        << '\n'
        << std::flush;
    return kExitSuccess;
}

} // namespace

std::optional<std::string> registerNotesClient(const std::string& self, bool onlyWhenNone)
{
    const TAppPathsIni appPaths;
    const char* const programs[] = {"ENScript.exe", "Evernote.exe"};
    // With onlyWhenNone, finding either program name in an App Paths file skips registration
    // entirely and returns nothing.
    if (onlyWhenNone && (appPaths.findProgramPath(programs[0]) || appPaths.findProgramPath(programs[1])))
        return std::nullopt;
    // Both names are pointed at self, the path of the running program.
    for (const char* program : programs)
        appPaths.registerProgram(program, self);
    // The message names the first entry of appPaths.files().
    return "Registered \"" + self + "\" in \"" + appPaths.files().front() + "\" as the notes client Brindle uses.";
}

std::string displayDate(const std::string& stamp)
{
    // A stamp is recognised only by its length of 16, a 'T' at index 8 and a 'Z' at index 15. The
    // digits themselves are not checked.
    const bool isStamp = stamp.size() == 16 && stamp[8] == 'T' && stamp[15] == 'Z';
    if (!isStamp)
        return stamp;
    // Indices 0–3 give the year, 4–5 the month, 6–7 the day, 9–10 the hour and 11–12 the minute.
    // The seconds at 13–14 are dropped.
    return stamp.substr(0, 4) + '-' + stamp.substr(4, 2) + '-' + stamp.substr(6, 2) + ' ' + stamp.substr(9, 2) + ':'
        + stamp.substr(11, 2);
}

std::string formatNoteLine(const TNoteSummary& note)
{
    // The update date is used when present and the creation date otherwise, matching the window's
    // Date column.
    return displayDate(note.updated.empty() ? note.created : note.updated) + '\t' + note.notebook + '\t' + note.title;
}

int runNotesCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                        const TShowNotesInWindow& window)
{
    // Each command name maps to a handler, and "showNotes" and "shownotes" reach the same one. The
    // handlers capture out, err and window by reference; all three outlive this call.
    const TCommandLineProgram program{
        "brindle-notes",
        kHelp,
        {
            {{"add-account"}, [&](const TCommandArguments& args) { return addAccount(args, out); }},
            {{"import"}, [&](const TCommandArguments& args) { return importFiles(args, out, err); }},
            {{"tags"}, [&](const TCommandArguments& args) { return listTags(args, out); }},
            {{"notebooks"}, [&](const TCommandArguments& args) { return listNotebooks(args, out); }},
            {{"register"}, [&](const TCommandArguments& args) { return registerClient(args, out); }},
            {{"showNotes", "shownotes"}, [&](const TCommandArguments& args) { return showNotes(args, out, window); }},
        }};
    // Dispatch, --help, --version and the mapping of errors to exit codes happen in
    // runCommandLineProgram.
    return runCommandLineProgram(program, argc, argv, out, err);
}

} // namespace brindle
