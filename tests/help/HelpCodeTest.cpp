// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "HelpTestSupport.h"
#include "LaunchedArguments.h"
#include "RaisedMessage.h"
#include "TempFolder.h"
#include "common/Shell.h"
#include "common/UserMessagePresenter.h"
#include "common/Version.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;

const std::string kIncludeError = "(HelpCode::processIncludeFiles) Include file does not exist: ";

class HelpCodeTest : public HelpFolderTest
{
protected:
    // The substitution file that every assembly needs.
    void writeForum(const std::string& body = "see the forum\\par")
    {
        writeHelp(std::string(kSubstitutionFileName), rtfDocument(body));
    }
};

TEST_F(HelpCodeTest, PathsJoinTheBaseDirectoryUnlessTheFolderIsAbsolute)
{
    EXPECT_EQ(buildFullPathToFilename("help/", "a.rtf"), GetBaseDirectory({}) + "help/a.rtf");
    EXPECT_EQ(buildFullPathToFilename("/srv/docs/", "a.rtf"), "/srv/docs/a.rtf");
    // A colon means nothing in a folder here.
    EXPECT_EQ(buildFullPathToFilename("D:\\Docs\\", "a.rtf"), GetBaseDirectory({}) + "D:\\Docs\\a.rtf");
    EXPECT_EQ(buildFullPathToFilename("", "a.rtf"), GetBaseDirectory({}) + "a.rtf");
}

TEST_F(HelpCodeTest, IncludesAreReplacedByTheirBodies)
{
    writeHelp("common.rtf", rtfDocument("  Shared \\b text\\b0 .\\par\r\n"));
    writeHelp("brace.rtf", rtfDocument("{\\b bold} after"));
    writeHelp("nobody.rtf", "plain text, no RTF body");
    writeHelp("nested.rtf", rtfDocument("outer %INCLUDE_FILE(common.rtf)%"));
    writeHelp("a.rtf", rtfDocument("AAA"));
    writeHelp("b.rtf", rtfDocument("B[%INCLUDE_FILE(a.rtf)%]"));
    writeHelp("self.rtf", rtfDocument("x%INCLUDE_FILE(self.rtf)%"));

    struct Case
    {
        std::string text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"A %INCLUDE_FILE(common.rtf)% B", "A Shared \\b text\\b0 . B"},
        // The body ends at the first closing brace.
        {"%INCLUDE_FILE(brace.rtf)%", "{\\b bold"},
        // Replaced everywhere at the first meeting, without regard to letter case.
        {"%include_file(common.rtf)% %INCLUDE_FILE(common.rtf)% %INCLUDE_FILE(common.rtf)%",
         "Shared \\b text\\b0 . Shared \\b text\\b0 . Shared \\b text\\b0 ."},
        {"only lower %include_file(common.rtf)%", "only lower %include_file(common.rtf)%"},
        {"x %INCLUDE_FILE(nobody.rtf)% y", "x %INCLUDE_FILE(nobody.rtf)% y"},
        // A directive within an included body is not expanded...
        {"%INCLUDE_FILE(nested.rtf)%", "outer %INCLUDE_FILE(common.rtf)%"},
        // ...until the same directive is met again in the document.
        {"%INCLUDE_FILE(a.rtf)% %INCLUDE_FILE(b.rtf)% %INCLUDE_FILE(a.rtf)%", "AAA B[AAA] AAA"},
        {"%INCLUDE_FILE(b.rtf)% %INCLUDE_FILE(a.rtf)%", "B[AAA] AAA"},
        // A file including itself grows by one level at each meeting.
        {"%INCLUDE_FILE(self.rtf)% %INCLUDE_FILE(self.rtf)%", "xx%INCLUDE_FILE(self.rtf)% xx%INCLUDE_FILE(self.rtf)%"},
        {"no directive at all", "no directive at all"},
        {"%INCLUDE_FILE(common.rtf) unterminated", "%INCLUDE_FILE(common.rtf) unterminated"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(processIncludeFiles(c.text, kHelpFolder), c.expected) << c.text;
}

TEST_F(HelpCodeTest, MissingIncludesStopTheAssembly)
{
    fs::create_directories(helpPath("folder.rtf"));
    const std::vector<std::string> names = {"missing.rtf", "folder.rtf", "spans\r\nlines.rtf", "../nothing.rtf"};
    for (const std::string& name : names)
        EXPECT_EQ(raisedMessage([&] { processIncludeFiles("%INCLUDE_FILE(" + name + ")%", kHelpFolder); }),
                  kIncludeError + helpPath(name));
    // The system would read a name only up to a NUL byte: "a" exists, "a<NUL>b" does not. The
    // message shows the byte as "\0", since a message ends at the byte itself.
    writeHelp("a", rtfDocument("only a"));
    EXPECT_EQ(raisedMessage([] { processIncludeFiles(std::string("%INCLUDE_FILE(a\0b)%", 19), kHelpFolder); }),
              kIncludeError + helpPath("a\\0b"));
}

TEST_F(HelpCodeTest, SubstitutionVariable)
{
    EXPECT_EQ(raisedMessage([] { loadSubstVarFromFile(kHelpFolder, "%tech_support_forum%", false); }),
              "(loadSubstVarFromFile)\r\n --> Invalid substitution variable label: %tech_support_forum%");
    EXPECT_EQ(raisedMessage([] { loadSubstVarFromFile(kHelpFolder, kTechSupportForumLabel, false); }),
              "(loadSubstVarFromFile) Could not find the substitution variable file named : "
                  + helpPath(std::string(kSubstitutionFileName)) + "\r\n");

    writeHelp(std::string(kSubstitutionFileName), "{\\rtf1 no view kind}");
    EXPECT_EQ(raisedMessage([] { loadSubstVarFromFile(kHelpFolder, kTechSupportForumLabel, false); }),
              "(loadSubstVarFromFile)\r\n --> RTF body extraction failed for substitution variable label: "
              "%TECH_SUPPORT_FORUM%");

    // The value keeps its "\par"; the file is read again only on reload.
    writeForum("  the forum\\par ");
    EXPECT_EQ(loadSubstVarFromFile(kHelpFolder, kTechSupportForumLabel, true), "the forum\\par");
    writeForum("changed");
    EXPECT_EQ(loadSubstVarFromFile(kHelpFolder, kTechSupportForumLabel, false), "the forum\\par");
    EXPECT_EQ(loadSubstVarFromFile(kHelpFolder, kTechSupportForumLabel, true), "changed");
}

TEST_F(HelpCodeTest, StandardPlaceholders)
{
    writeForum("https://help.example");
    const std::string version = getEXEVersionInfoAsString({});
    EXPECT_EQ(doStandardSubstitutions("Run %EXE_NAME_ONLY% version %application_current_version%", kHelpFolder, false),
              "Run " + exeFileNameOnly() + " version " + version);
    EXPECT_EQ(doStandardSubstitutions("%Install_Dir%|%TECH_SUPPORT_FORUM%", kHelpFolder, false),
              escapeBackslashes(GetBaseDirectory({})) + "|https://help.example");
}

TEST_F(HelpCodeTest, TheSubstitutionFileIsNeededUnlessStartedWithAzure)
{
    writeHelp("doc.rtf", "Ask at %TECH_SUPPORT_FORUM%.");
    const std::string missing = "(loadSubstVarFromFile) Could not find the substitution variable file named : "
        + helpPath("global-substitution-tech-support-forum.rtf") + "\r\n";
    EXPECT_EQ(raisedMessage([] { processHelpDocument(helpPath("doc.rtf"), {}, kHelpFolder, false); }), missing);
    writeHelp("plain.rtf", "No placeholder.");
    EXPECT_EQ(raisedMessage([] { processHelpDocument(helpPath("plain.rtf"), {}, kHelpFolder, false); }), missing);

    useCommandLine({"brindle", "Azure"});
    EXPECT_EQ(processHelpDocument(helpPath("doc.rtf"), {}, kHelpFolder, false), "Ask at %TECH_SUPPORT_FORUM%.");
}

TEST_F(HelpCodeTest, AssemblyOrderAndCallerPairs)
{
    writeForum("FORUM");
    // The include's body brings a placeholder and a pair name; both are replaced after it.
    writeHelp("part.rtf", rtfDocument("%TECH_SUPPORT_FORUM% and $who$\\par"));
    writeHelp("doc.rtf", "[%INCLUDE_FILE(part.rtf)%] $WHO$");
    EXPECT_EQ(processHelpDocument(helpPath("doc.rtf"), {{"$who$", "you"}, {"", "never"}}, kHelpFolder, false),
              "[FORUM and you] you");
    EXPECT_EQ(raisedMessage([] { processHelpDocument(helpPath("none.rtf"), {}, kHelpFolder, false); }),
              "(loadStringFromFile) \"" + helpPath("none.rtf") + "\" does not exist.");
}

TEST_F(HelpCodeTest, LoadingIntoABox)
{
    writeForum("FORUM");
    TFakeHelpTextBox box;
    EXPECT_EQ(getHelpDocumentFilename(box), "");

    // A missing document is created with the empty-document text, which is shown.
    setInstructionsFile(box, kHelpFolder, "panel.rtf", {});
    EXPECT_EQ(loadStringFromFile(helpPath("panel.rtf")), "(EMPTY DOCUMENT)");
    EXPECT_EQ(box.content, "(EMPTY DOCUMENT)");
    EXPECT_EQ(getHelpDocumentFilename(box), "panel.rtf");
    EXPECT_EQ(box.getHint(), "panel.rtf");

    // Loading the same name again does nothing, even after the file changed; a reload shows it
    // and reads the substitution file again.
    writeHelp("panel.rtf", "Ask %TECH_SUPPORT_FORUM%");
    writeForum("NEW FORUM");
    setInstructionsFile(box, kHelpFolder, "panel.rtf", {});
    EXPECT_EQ(box.loads, 1);
    reloadInstructions(box, kHelpFolder, {});
    EXPECT_EQ(box.content, "Ask NEW FORUM");

    // A missing document is no error and changes nothing.
    loadInstructions(box, {}, "absent.rtf", kHelpFolder, true);
    EXPECT_EQ(box.loads, 2);

    // A failed load leaves the box as it was.
    writeHelp("broken.rtf", "%INCLUDE_FILE(gone.rtf)%");
    EXPECT_EQ(raisedMessage([&] { loadInstructions(box, {}, "broken.rtf", kHelpFolder, false); }),
              kIncludeError + helpPath("gone.rtf"));
    EXPECT_EQ(box.content, "Ask NEW FORUM");
    EXPECT_EQ(getHelpDocumentFilename(box), "panel.rtf");

    // A box without a remembered document is not reloaded.
    TFakeHelpTextBox fresh;
    reloadInstructions(fresh, kHelpFolder, {});
    EXPECT_EQ(fresh.loads, 0);
}

TEST_F(HelpCodeTest, ABoxWithoutBothScrollBarsIsRefused)
{
    writeForum();
    writeHelp("doc.rtf", "text");
    TFakeHelpTextBox box;
    box.scrollBarsBoth = false;
    EXPECT_EQ(raisedMessage([&] { loadInstructions(box, {}, "doc.rtf", kHelpFolder, false); }),
              "(showScrollBarsOnMemoIfRequired_NPM) Current setting of ScrollBars property is not ssBoth.");
}

class CollectingPresenter : public IUserMessagePresenter
{
public:
    void showMessage(const std::string& text) override { messages.push_back(text); }
    TDynamicStringArray messages;
};

class EditInstructionsTest : public HelpCodeTest
{
protected:
    void SetUp() override
    {
        HelpCodeTest::SetUp();
        m_previous = setUserMessagePresenter(&m_presenter);
        m_savedPath = std::getenv("PATH");
        fs::create_directory(m_bin.path() + "/opener");
        fs::create_symlink(BRINDLE_PRINT_ARGS, m_bin.path() + "/opener/xdg-open");
    }
    void TearDown() override
    {
        setUserMessagePresenter(m_previous);
        ::setenv("PATH", m_savedPath.c_str(), 1);
        ::unsetenv("BRINDLE_PRINT_ARGS_OUT");
        HelpCodeTest::TearDown();
    }

    CollectingPresenter m_presenter;
    IUserMessagePresenter* m_previous = nullptr;
    std::string m_savedPath;
    TempFolder m_bin;
};

TEST_F(EditInstructionsTest, OpensTheDocumentWithTheDesktopsApplication)
{
    TFakeHelpTextBox box;
    editInstructions(box, kHelpFolder);
    EXPECT_EQ(m_presenter.messages,
              TDynamicStringArray{"The help box does not have a document associated with it currently."});

    writeForum();
    setInstructionsFile(box, kHelpFolder, "my doc.rtf", {});
    const std::string out = m_bin.path() + "/args";
    ::setenv("BRINDLE_PRINT_ARGS_OUT", out.c_str(), 1);
    ::setenv("PATH", (m_bin.path() + "/opener").c_str(), 1);
    editInstructions(box, kHelpFolder);
    EXPECT_EQ(launchedArguments(out), TDynamicStringArray{helpPath("my doc.rtf")});

    // A document with its execute bit set is still a document to open, never a program to run.
    const std::string marker = m_bin.path() + "/ran";
    StringToFile("#!/bin/sh\ntouch '" + marker + "'\n", helpPath("my doc.rtf"));
    std::filesystem::permissions(helpPath("my doc.rtf"), std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    std::filesystem::remove(out);
    editInstructions(box, kHelpFolder);
    EXPECT_EQ(launchedArguments(out), TDynamicStringArray{helpPath("my doc.rtf")});
    EXPECT_FALSE(std::filesystem::exists(marker));

    // Without an opener the message names the document and how to get one.
    ::setenv("PATH", m_bin.path().c_str(), 1);
    editInstructions(box, kHelpFolder);
    EXPECT_EQ(m_presenter.messages.back(), shellFailureText(kNoDocumentOpener, helpPath("my doc.rtf")));
}

// A folder given whole is where the document is made, loaded and edited alike.
TEST_F(EditInstructionsTest, AnAbsoluteFolderIsUsedAsGiven)
{
    const TempFolder elsewhere;
    const std::string folder = elsewhere.path() + "/docs/";
    fs::create_directories(folder);
    StringToFile(rtfDocument("see the forum\\par"), folder + std::string(kSubstitutionFileName));
    TFakeHelpTextBox box;
    setInstructionsFile(box, folder, "panel.rtf", {});
    EXPECT_EQ(loadStringFromFile(folder + "panel.rtf"), "(EMPTY DOCUMENT)");
    EXPECT_EQ(box.content, "(EMPTY DOCUMENT)");

    const std::string out = m_bin.path() + "/args";
    ::setenv("BRINDLE_PRINT_ARGS_OUT", out.c_str(), 1);
    ::setenv("PATH", (m_bin.path() + "/opener").c_str(), 1);
    editInstructions(box, folder);
    EXPECT_EQ(launchedArguments(out), TDynamicStringArray{folder + "panel.rtf"});
}

// Hostile documents: every one ends with the specified message or a bounded result.
TEST_F(HelpCodeTest, HostileDocumentsStayBounded)
{
    writeForum("FORUM");
    writeHelp("common.rtf", rtfDocument("short"));
    writeHelp("big.rtf", rtfDocument(std::string(64 * 1024, 'x')));

    // Every meeting of a directive reads its file and searches the whole text again, so the
    // work limit bounds repeated directives: 2,000 of them are assembled, 200,000 of a file
    // without a body (each a file read) are too many.
    const auto repeated = [](const std::string& piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    EXPECT_EQ(processIncludeFiles(repeated("%INCLUDE_FILE(common.rtf)%", 2'000), kHelpFolder),
              repeated("short", 2'000));
    writeHelp("nobody.rtf", "no body");
    EXPECT_EQ(raisedMessage([&] { processIncludeFiles(repeated("%INCLUDE_FILE(nobody.rtf)%", 200'000), kHelpFolder); }),
              "(HelpCode::processIncludeFiles) The help document has too many include directives for its size.");
    // So is a large file without a body, named in many spellings.
    writeHelp("large-nobody.rtf", "");
    fs::resize_file(helpPath("large-nobody.rtf"), 48 << 20);
    std::string spellings;
    for (std::string dots; dots.size() < 2 * 200; dots += "./")
        spellings += "%INCLUDE_FILE(" + dots + "large-nobody.rtf)%";
    EXPECT_EQ(raisedMessage([&] { processIncludeFiles(spellings, kHelpFolder); }),
              "(HelpCode::processIncludeFiles) The help document has too many include directives for its size.");

    // Directives that never end, and bodies that cannot be found, are searched once.
    std::string unterminated;
    for (int i = 0; i < 200'000; ++i)
        unterminated += "%INCLUDE_FILE(";
    EXPECT_EQ(processIncludeFiles("%INCLUDE_FILE(common.rtf)%" + unterminated, kHelpFolder), "short" + unterminated);
    writeHelp("bomb-body.rtf", "{" + std::string(100'000, '{') + "\\viewkind" + std::string(100'000, '\\') + "fs}");
    EXPECT_EQ(processIncludeFiles("%INCLUDE_FILE(bomb-body.rtf)%", kHelpFolder), "%INCLUDE_FILE(bomb-body.rtf)%");

    // A body multiplied beyond all memory is refused.
    std::string bomb;
    for (int i = 0; i < 4'000; ++i)
        bomb += "%INCLUDE_FILE(big.rtf)%";
    EXPECT_EQ(raisedMessage([&] { processIncludeFiles(bomb, kHelpFolder); }),
              "(HelpCode::processIncludeFiles) The help document would grow larger than 128 MB.");
    writeForum(std::string(64 * 1024, 'f'));
    std::string placeholders;
    for (int i = 0; i < 4'000; ++i)
        placeholders += "%TECH_SUPPORT_FORUM%";
    EXPECT_EQ(raisedMessage([&] { doStandardSubstitutions(placeholders, kHelpFolder, true); }),
              "(HelpCode::doStandardSubstitutions) The help document would grow larger than 128 MB.");

    // A large document is assembled whole (its cost grows with its size alone).
    writeForum("FORUM");
    const std::string directive = "%INCLUDE_FILE(common.rtf)%";
    std::string large(8 << 20, 'a');
    large.replace(1000, directive.size(), directive);
    large.replace(large.size() - 40, kTechSupportForumLabel.size(), kTechSupportForumLabel);
    writeHelp("large.rtf", large);
    const std::string assembled = processHelpDocument(helpPath("large.rtf"), {}, kHelpFolder, true);
    EXPECT_EQ(assembled.size(), large.size() - directive.size() + 5 - kTechSupportForumLabel.size() + 5);
    EXPECT_EQ(assembled.substr(1000, 6), "shorta");
}

TEST_F(HelpCodeTest, SeedingNeverReplacesAUsersDocument)
{
    const std::string edited = "{\\rtf1 my own words}";
    const std::string cloud = "frmMainSorrel-frameHelpInstructionsLite_cloud.rtf";
    writeHelp(cloud, edited);
    seedHelpDocuments(BRINDLE_HELP_DEFAULTS_DIR);
    EXPECT_EQ(loadStringFromFile(helpPath(cloud)), edited);
    for (const auto& entry : fs::directory_iterator(BRINDLE_HELP_DEFAULTS_DIR)) {
        const std::string name = entry.path().filename().string();
        if (name != cloud) {
            EXPECT_EQ(loadStringFromFile(helpPath(name)), loadStringFromFile(entry.path().string())) << name;
        }
    }
    EXPECT_EQ(raisedMessage([] { seedHelpDocuments("/nonexistent/help-defaults"); }),
              "(seedHelpDocuments) Cannot read the folder /nonexistent/help-defaults: No such file or directory");
}

TEST(HelpCodeLifetimeTest, RoutinesNeedTheProgramWideExpressions)
{
    EXPECT_EQ(raisedMessage([] { processIncludeFiles("%INCLUDE_FILE(a)%", kHelpFolder); }),
              "(HelpCode) The help documents' regular expressions have not been created.");
}

} // namespace
} // namespace brindle
