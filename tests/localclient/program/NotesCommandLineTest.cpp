// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>

#include <gtest/gtest.h>

#include "EnexBuilder.h"
#include "FreshAppDataFolder.h"
#include "InProcessRun.h"
#include "common/AppFolders.h"
#include "common/AppPathsIni.h"
#include "common/FileIO.h"
#include "common/ShellArguments.h"
#include "evernote/Evernote.h"
#include "localclient/program/NotesCommandLine.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;

// Runs brindle-notes in this process, with a private config folder and the given standard input.
class NotesCommandLineTest : public ::testing::Test
{
protected:
    // Wraps runNotesCommandLine in the entry runInProcess calls, passing `window` (null unless a
    // test gives one). The lambda holds `window` by reference, which stays valid because
    // runInProcess returns before `run` does.
    TCommandRun run(std::vector<std::string> args, const std::string& input = "",
                    const TShowNotesInWindow& window = nullptr)
    {
        const auto entry = [&window](int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
            return runNotesCommandLine(argc, argv, out, err, window);
        };
        return runInProcess(entry, "brindle-notes", std::move(args), input);
    }

    // Writes the notes as an export file in the home folder; the outputs below show the file's
    // stem becoming the notebook name.
    std::string enexFile(const std::string& name, const std::vector<TTestNote>& notes)
    {
        const std::string path = m_home.path() + "/" + name;
        StringToFile(enexDocument(notes), path);
        return path;
    }

    static TTestNote note(const std::string& title, const std::vector<std::string>& tags)
    {
        // A fixed creation time, so note listings print a known timestamp.
        return TTestNote(title, tags).withContent("<en-note>" + title + "</en-note>").withCreated("20240105T101500Z");
    }

    // The line an import prints when it made this program the client Brindle uses.
    std::string registeredLine() const
    {
        // The exact line an import prints when it registers this program in the user's App Paths
        // file under the home folder.
        return "Registered \"" + GetModulePathName() + "\" in \"" + m_home.path()
            + "/CorvanexInc/AppPaths.ini\" as the notes client Brindle uses.\n";
    }

    FreshAppDataFolder m_home;
    // No App Paths file of the machine's takes part.
    ScopedEnvironmentVariable m_systemConfig{"XDG_CONFIG_DIRS", m_home.path() + "/system"};
};

TEST_F(NotesCommandLineTest, AccountImportAndListings)
{
    EXPECT_EQ(run({"add-account", "ada", "--password-stdin"}, "pass word\n").out, "Created the account \"ada\".\n");
    const TCommandRun duplicate = run({"add-account", "ada", "--password-stdin"}, "other\n");
    EXPECT_EQ(duplicate.exitCode, 1);
    // The second account of the same name fails with exit code 1, and the error output must not
    // echo the password read from standard input.
    EXPECT_EQ(duplicate.err.find("other"), std::string::npos) << "the password never shows";

    // Tags are matched without regard to case, so "travel" and "TRAVEL" reuse "Travel". That gives
    // 2 new tags for Trips and 1 for Work, and the listing keeps the first spelling in the order
    // first seen.
    const std::string trips = enexFile("Trips.enex", {note("Rome", {"Travel", "Per-italy"}), note("Oslo", {"travel"})});
    const std::string work = enexFile("Work.enex", {note("Plan", {"Proj-budget", "TRAVEL"})});
    const TCommandRun imported = run({"import", "ada", trips, work});
    EXPECT_EQ(imported.exitCode, 0) << imported.err;
    // No App Paths entry exists yet, so the import registers this program and prints
    // registeredLine last.
    EXPECT_EQ(imported.out,
              "Imported 2 notes from \"" + trips
                  + "\" into the notebook \"Trips\" (2 new tags).\n"
                    "Imported 1 notes from \""
                  + work + "\" into the notebook \"Work\" (1 new tags).\n" + registeredLine());
    EXPECT_EQ(run({"tags", "ada"}).out, "Travel\nPer-italy\nProj-budget\n");
    EXPECT_EQ(run({"notebooks", "ada"}).out, "Trips\nWork\n");
    // The store is created with owner-only read and write.
    EXPECT_EQ(fs::status(m_home.dataPath() + "/CorvanexInc/notes/notes.sqlite").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(NotesCommandLineTest, FilesThatWouldBecomeOneNotebookAreRefusedBeforeAnyImport)
{
    run({"add-account", "ada", "--password-stdin"}, "pw\n");
    const std::string first = enexFile("Work.enex", {note("Plan", {"first"})});
    fs::create_directories(m_home.path() + "/old");
    const std::string elsewhere = enexFile("old/Work.enex", {note("Old plan", {"second"})});
    const std::string upper = enexFile("Work.ENEX", {note("Loud plan", {"third"})});
    const std::string other = enexFile("Home.enex", {note("Garden", {"home"})});

    // Each list clashes at its last two files: the same stem in another folder, the same stem with
    // an upper-case extension, or the same file twice. The check runs before any import, so even
    // "Home" is not stored.
    const std::vector<std::vector<std::string>> cases
        = {{other, first, elsewhere}, {other, first, upper}, {first, first}};
    for (const std::vector<std::string>& files : cases) {
        std::vector<std::string> args = {"import", "ada"};
        args.insert(args.end(), files.begin(), files.end());
        const TCommandRun result = run(args);
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_EQ(result.err,
                  "brindle-notes: (import) The files \"" + files[files.size() - 2] + "\" and \"" + files.back()
                      + "\" would both become the notebook \"Work\"; nothing was imported. Rename one of them or "
                        "import them one at a time.\n");
        EXPECT_EQ(run({"notebooks", "ada"}).out, "");
    }
}

TEST_F(NotesCommandLineTest, AFileRefusedMidwayStoresNothingOfTheOthers)
{
    run({"add-account", "ada", "--password-stdin"}, "pw\n");
    const std::string good = enexFile("Home.enex", {note("Garden", {"home"})});
    const std::string broken = m_home.path() + "/Broken.enex";
    // The head is followed by a note that never closes, so parsing fails and reports the file and
    // a line. The good file imported before it is not kept, and nothing is printed to standard
    // output.
    StringToFile(std::string(kEnexHead) + "<note><title>cut off\n", broken);

    const TCommandRun result = run({"import", "ada", good, broken});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("\"" + broken + "\", line "), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(run({"notebooks", "ada"}).out, "");
}

TEST_F(NotesCommandLineTest, ImportNamesTheTagsItLeftOff)
{
    // Registering first means the import does not append registeredLine.
    run({"register"});
    run({"add-account", "ada", "--password-stdin"}, "pw\n");
    std::string xml = enexDocument({note("Rome", {"ok", "a@b", "c\td"}), note("Oslo", {"c\td"})});
    // The entity puts a real line break into the tag once the XML is read. Tags holding control
    // characters are left off and named once each, escaped, although "c\td" is on two notes, so
    // only "ok" is new.
    xml.replace(xml.find("a@b"), 3, "a&#10;b");
    const std::string file = m_home.path() + "/Odd.enex";
    StringToFile(xml, file);
    const TCommandRun imported = run({"import", "ada", file});
    EXPECT_EQ(imported.out,
              "Imported 2 notes from \"" + file
                  + "\" into the notebook \"Odd\" (1 new tags).\n"
                    "Left off 2 tags that hold control characters, which a tag name cannot have: "
                    "\"a\\nb\", \"c\\td\".\n");
    EXPECT_EQ(run({"tags", "ada"}).out, "ok\n");
}

TEST_F(NotesCommandLineTest, UsageAndInputErrors)
{
    struct Case
    {
        std::vector<std::string> args;
        int code;
        std::string errStart;
    };
    // Usage errors exit with 2 and failures while running exit with 1; each error must start with
    // errStart. Without --password-stdin the password is read from a terminal, and there is none
    // here.
    const std::vector<Case> cases = {
        {{}, 2, "brindle-notes: no command given\n"},
        {{"frobnicate"}, 2, "brindle-notes: unknown command 'frobnicate'\n"},
        {{"add-account"}, 2, "brindle-notes: add-account needs exactly one account NAME\n"},
        {{"add-account", "ada", "--password", "x"}, 2, "brindle-notes: "},
        {{"add-account", "ada"}, 1, "brindle-notes: (readPassword) There is no terminal"},
        {{"import", "ada"}, 2, "brindle-notes: import needs an account NAME and at least one FILE\n"},
        {{"tags", "ada"}, 1, "brindle-notes: "},
        {{"showNotes", "tag:x"}, 2, "brindle-notes: showNotes needs /q QUERY\n"},
        {{"showNotes", "/q", "tag:\"open"}, 1, "brindle-notes: "},
    };
    for (const Case& c : cases) {
        const TCommandRun result = run(c.args);
        EXPECT_EQ(result.exitCode, c.code) << testing::PrintToString(c.args);
        EXPECT_EQ(result.err.rfind(c.errStart, 0), 0u) << testing::PrintToString(c.args) << "\n" << result.err;
    }
    // --help prints the usage text to standard output.
    EXPECT_EQ(run({"--help"}).out.rfind("Usage: brindle-notes COMMAND", 0), 0u);
}

TEST_F(NotesCommandLineTest, RegisterNamesThisProgramInTheUsersAppPaths)
{
    EXPECT_EQ(run({"register"}).exitCode, 0);
    const TAppPathsIni appPaths;
    // register points both program entries at the same path, and that path exists.
    EXPECT_EQ(appPaths.programPath("ENScript.exe"), appPaths.programPath("Evernote.exe"));
    EXPECT_TRUE(fs::exists(appPaths.programPath("ENScript.exe")));
}

// An import makes this program Brindle's client only when no App Paths file, the user's or the
// system's, names one: another client's entry stays. An App Paths file that others may write is
// refused after the notes are stored, and the import says so.
TEST_F(NotesCommandLineTest, ImportRegistersTheClientOnlyWhenNoneIsNamed)
{
    const std::string userFile = m_home.path() + "/CorvanexInc/AppPaths.ini";
    const std::string systemFile = m_home.path() + "/system/CorvanexInc/AppPaths.ini";
    const std::string other = "[ENScript.exe]\nPath=/opt/other/client\n";
    struct Case
    {
        std::string name;
        std::function<void()> arrange;
        int exitCode;
        std::string lastLine; // of the output, or of the error output when the import fails
        std::string clientAfter;
    };
    // The first three cases store the notes with exit code 0. A client named in the user's or the
    // system's file stays, and no "Registered" line appears. A user file that others may write
    // makes the import fail with 1 after the notes are stored.
    const Case cases[] = {
        {"none named", [] {}, 0, registeredLine(), GetModulePathName()},
        {"the user names another", [&] { TAppPathsIni().registerProgram("ENScript.exe", "/opt/other/client"); }, 0, "",
         "/opt/other/client"},
        {"the system names another",
         [&] {
             fs::create_directories(folderOfFile(systemFile));
             StringToFile(other, systemFile);
         },
         0, "", "/opt/other/client"},
        {"the user's file may be written by others",
         [&] {
             // Writing an entry for the other program creates the user's file, so its permissions
             // can then be loosened.
             TAppPathsIni().registerProgram("Evernote.exe", "/opt/other/client");
             fs::permissions(userFile, fs::perms::others_write, fs::perm_options::add);
         },
         1, "is not used: users other than its owner may change it", ""},
    };
    run({"add-account", "ada", "--password-stdin"}, "pw\n");
    const std::string file = enexFile("Home.enex", {note("Garden", {"home"})});
    for (const Case& c : cases) {
        // Both config folders are removed each round, so no case sees files left by the one
        // before.
        fs::remove_all(m_home.path() + "/CorvanexInc");
        fs::remove_all(m_home.path() + "/system");
        c.arrange();
        const TCommandRun imported = run({"import", "ada", file});
        EXPECT_EQ(imported.exitCode, c.exitCode) << c.name << imported.err;
        // "Home" is present even in the failing case, which shows the notes are stored before the
        // App Paths check; importing the same file again leaves a single notebook.
        EXPECT_EQ(run({"notebooks", "ada"}).out, "Home\n") << c.name;
        // A success reports on standard output and a failure on standard error.
        const std::string& shown = c.exitCode == 0 ? imported.out : imported.err;
        if (c.lastLine.empty())
            EXPECT_EQ(shown.find("Registered"), std::string::npos) << c.name << shown;
        else
            EXPECT_NE(shown.find(c.lastLine), std::string::npos) << c.name << shown;
        // An empty clientAfter means the entry is not checked.
        if (!c.clientAfter.empty()) {
            EXPECT_EQ(TAppPathsIni().programPath("ENScript.exe"), c.clientAfter) << c.name;
        }
    }
}

// The words the program hands the tool for a tag, split as the launcher splits them, find the
// notes of exactly that tag, however it is written.
TEST_F(NotesCommandLineTest, ShowNotesFindsTheTagThatWasAskedFor)
{
    run({"add-account", "ada", "--password-stdin"}, "pw\n");
    const TCommandRun noLogin = run({"showNotes", "/q", "tag:x"});
    // The account exists, but without a login there is nothing to show.
    EXPECT_EQ(noLogin.err, "brindle-notes: (showNotes) No account has logged in yet, so there are no notes to show.\n");

    // Some hold what would read as further terms; the tags those terms name exist too.
    const std::vector<std::string> tags = {"Travel",
                                           "say \"hi\" now",
                                           "back\\slash\\",
                                           "-rf",
                                           "Caf\xC3\xA9 \xE6\x9D\xB1",
                                           "a\" -tag:\"b",
                                           "aa\" -",
                                           "x\" tag:\"y",
                                           "x\" notebook:\"All",
                                           "x\" intitle:\"Note",
                                           "\" --",
                                           "a",
                                           "b",
                                           "y"};
    std::vector<TTestNote> notes;
    for (const std::string& tag : tags) {
        notes.push_back(note("Note for " + tag, {tag}));
        // Each tag also gets a near miss, "<tag> and more", on another note, so a prefix or
        // substring match would list two notes.
        notes.push_back(note("Other " + tag, {tag + " and more"}));
    }
    run({"import", "ada", enexFile("All.enex", notes)});
    // Marks "ada" as the logged-in account directly in the store.
    TNotesStore(TNotesStore::defaultPath()).setCurrentAccount("ada");

    for (const std::string& tag : tags) {
        // showNotesParameters builds the launch line and splitCommandLineArguments splits it as
        // the launcher would, so words[2] is the query that follows "/q".
        std::vector<std::string> words = splitCommandLineArguments(showNotesParameters(tag));
        const TCommandRun shown = run(words);
        // Exactly one note is listed, as timestamp, notebook and title, followed by the count line
        // that repeats the query.
        EXPECT_EQ(shown.out, "2024-01-05 10:15\tAll\tNote for " + tag + "\n1 note matches " + words[2] + "\n") << tag;
    }

    std::size_t shownInWindow = 0;
    // With a window callback the matches go to it and nothing is printed; the callback's 0 becomes
    // the exit code.
    const TCommandRun windowed = run({"showNotes", "/q", "tag:Travel"}, "", [&](const TShowNotesRequest& request) {
        shownInWindow = request.notes.size();
        return 0;
    });
    EXPECT_EQ(windowed.out, "");
    EXPECT_EQ(shownInWindow, 1u);
}

} // namespace
} // namespace brindle
