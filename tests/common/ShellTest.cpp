// SPDX-License-Identifier: GPL-3.0-or-later
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "LaunchedArguments.h"
#include "RaisedMessage.h"
#include "TempFolder.h"
#include "common/FileIO.h"
#include "common/Shell.h"
#include "common/ShellArguments.h"
#include "common/TextHelpers.h"
#include "common/UserMessagePresenter.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;

struct SplitCase
{
    std::string parameters;
    TDynamicStringArray expected;
};

// Parameter strings that a shell would misread, and what the Windows rules make of them.
const std::vector<SplitCase> kSplitCases = {
    {"", {}},
    {" \t ", {}},
    {"a b\tc", {"a", "b", "c"}},
    {"  lead  trail  ", {"lead", "trail"}},
    {"\"a b\" c", {"a b", "c"}},
    {"\"\"", {""}},
    {"\"\" \"\"", {"", ""}},
    {"x\"\"y", {"xy"}},
    {"a\\\"b", {"a\"b"}}, // 1 backslash + quote: literal quote
    {"a\\\\\"b c\"", {"a\\b c"}}, // 2 backslashes + quote: one backslash, quote toggles
    {"a\\\\\\\"b", {"a\\\"b"}}, // 3 backslashes + quote: one backslash and a literal quote
    {"a\\b\\\\c", {"a\\b\\\\c"}}, // backslashes not before a quote stay
    {"trail\\", {"trail\\"}},
    {"\"trailing\\\\\"", {"trailing\\"}},
    {"\"C:\\Program Files\\\\\" next", {"C:\\Program Files\\", "next"}},
    {"\"say \"\"hi\"\"\"", {"say \"hi\""}}, // "" inside quotes is a literal quote
    {"\"unterminated quote", {"unterminated quote"}},
    {"showNotes /q \"tag:\\\"X\\\"\"", {"showNotes", "/q", "tag:\"X\""}},
    {"-rf /", {"-rf", "/"}},
    {"$(rm -rf ~) `id` $HOME", {"$(rm", "-rf", "~)", "`id`", "$HOME"}},
    {"; ls | cat && echo > out", {";", "ls", "|", "cat", "&&", "echo", ">", "out"}},
    {"'single quoted'", {"'single", "quoted'"}},
    {"\"Café crème\" ΣΊΣΥΦΟΣ", {"Café crème", "ΣΊΣΥΦΟΣ"}},
    {"*.txt ~ %PATH%", {"*.txt", "~", "%PATH%"}},
    {"line\nbreak", {"line\nbreak"}},
};

// Single arguments that quoting must carry through unchanged.
const TDynamicStringArray kQuoteCases = {
    "",
    "plain",
    "two words",
    "tab\there",
    "quote\"inside",
    "\"",
    "\"\"",
    "\\",
    "\\\"",
    "trailing\\",
    "trailing space\\",
    "C:\\Program Files\\",
    "\\\\server\\share",
    "a\\\\\"b",
    "tag:\"X\"",
    "-rf",
    "$(rm -rf ~)",
    "; ls | cat",
    "Café crème",
    " lead and trail ",
};

TEST(ShellArguments, SplitByWindowsRules)
{
    for (const SplitCase& c : kSplitCases)
        EXPECT_EQ(splitCommandLineArguments(c.parameters), c.expected) << c.parameters;
}

TEST(ShellArguments, QuoteIsTheInverseOfSplit)
{
    std::string all;
    for (const std::string& argument : kQuoteCases) {
        const std::string quoted = quoteCommandLineArgument(argument);
        EXPECT_EQ(splitCommandLineArguments(quoted), TDynamicStringArray{argument}) << quoted;
        all += quoted + ' ';
    }
    EXPECT_EQ(splitCommandLineArguments(all), kQuoteCases);
    EXPECT_EQ(quoteCommandLineArgument("plain"), "plain");
    EXPECT_EQ(quoteCommandLineArgument("tag:\"X\""), "\"tag:\\\"X\\\"\"");
}

class CapturingPresenter : public IUserMessagePresenter
{
public:
    void showMessage(const std::string& text) override { messages.push_back(text); }
    TDynamicStringArray messages;
};

// Launches real processes: the print_args helper stands for a program, and for the desktop's
// opener when it is linked into a private PATH as "xdg-open".
class ShellLaunchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousPresenter = setUserMessagePresenter(&m_presenter);
        if (const char* path = std::getenv("PATH"))
            m_savedPath = path;
        fs::create_directory(m_openerBin);
        fs::create_symlink(BRINDLE_PRINT_ARGS, m_openerBin + "/xdg-open");
        fs::create_directory(m_emptyBin);
    }

    void TearDown() override
    {
        setUserMessagePresenter(m_previousPresenter);
        ::setenv("PATH", m_savedPath.c_str(), 1);
        ::unsetenv("BRINDLE_PRINT_ARGS_OUT");
        // Every launch reaps its middle child and leaves no child of ours behind.
        const pid_t reaped = ::waitpid(-1, nullptr, WNOHANG);
        const int error = errno;
        EXPECT_EQ(reaped, -1);
        EXPECT_EQ(error, ECHILD);
    }

    // Where the next started helper writes its arguments.
    std::string nextOutput()
    {
        const std::string out = m_folder.path() + "/args-" + std::to_string(++m_launches);
        ::setenv("BRINDLE_PRINT_ARGS_OUT", out.c_str(), 1);
        return out;
    }

    static std::string waitForFile(const std::string& path) { return waitForLaunchedFile(path); }
    static TDynamicStringArray receivedArguments(const std::string& out) { return launchedArguments(out); }

    std::string makeFile(const std::string& name, const std::string& content, fs::perms perms)
    {
        const std::string path = m_folder.path() + "/" + name;
        StringToFile(content, path);
        fs::permissions(path, perms);
        return path;
    }

    TempFolder m_folder;
    std::string m_openerBin = m_folder.path() + "/opener-bin";
    std::string m_emptyBin = m_folder.path() + "/empty-bin";
    CapturingPresenter m_presenter;
    IUserMessagePresenter* m_previousPresenter = nullptr;
    std::string m_savedPath;
    int m_launches = 0;
};

TEST_F(ShellLaunchTest, ProgramReceivesTheSplitArgumentsUntouched)
{
    for (const SplitCase& c : kSplitCases) {
        const std::string out = nextOutput();
        shellExecuteApplication(BRINDLE_PRINT_ARGS, c.parameters, true);
        EXPECT_EQ(receivedArguments(out), c.expected) << c.parameters;
    }
    EXPECT_EQ(m_presenter.messages, TDynamicStringArray{});
}

TEST_F(ShellLaunchTest, QuotedArgumentsArriveAsTheyWere)
{
    std::string parameters;
    for (const std::string& argument : kQuoteCases)
        parameters += quoteCommandLineArgument(argument) + ' ';
    const std::string out = nextOutput();
    shellExecuteApplication(BRINDLE_PRINT_ARGS, parameters, true);
    EXPECT_EQ(receivedArguments(out), kQuoteCases);

    // A program path may itself come enclosed in double quotes.
    const std::string quotedOut = nextOutput();
    shellExecuteApplication("\"" + std::string(BRINDLE_PRINT_ARGS) + "\"", "one", true);
    EXPECT_EQ(receivedArguments(quotedOut), (TDynamicStringArray{"one"}));
}

TEST_F(ShellLaunchTest, ProgramIsDetachedAndHidingSilencesItsOutput)
{
    for (const bool hide : {true, false}) {
        const std::string out = nextOutput();
        ::setenv("PATH", (fs::path(BRINDLE_PRINT_ARGS).parent_path().string() + ":" + m_savedPath).c_str(), 1);
        shellExecuteApplication(fs::path(BRINDLE_PRINT_ARGS).filename().string(), "found-in-path", hide);
        EXPECT_EQ(receivedArguments(out), TDynamicStringArray{"found-in-path"});
        const std::string info = waitForFile(out + ".info");
        EXPECT_NE(info.find(hide ? "stdout:null" : "stdout:other"), std::string::npos) << info;
        EXPECT_EQ(info.find("session:" + std::to_string(::getsid(0)) + "\n"), std::string::npos)
            << "runs in a session of its own";
    }
}

TEST_F(ShellLaunchTest, WebAddressesDocumentsAndFoldersGoToTheOpener)
{
    ::setenv("PATH", m_openerBin.c_str(), 1);
    const std::string document = makeFile("notes.rtf", "{\\rtf1}", fs::perms::owner_read | fs::perms::owner_write);
    const std::string url = "https://example.com/search?q=a b&x=\"y\"";

    std::string out = nextOutput();
    ShellExecuteBrowser(url);
    EXPECT_EQ(receivedArguments(out), TDynamicStringArray{url});

    out = nextOutput();
    shellExecuteApplication(document, "ignored parameters", false);
    EXPECT_EQ(receivedArguments(out), TDynamicStringArray{document});

    out = nextOutput();
    ShellExecuteBrowser(m_folder.path());
    EXPECT_EQ(receivedArguments(out), TDynamicStringArray{m_folder.path()});
    EXPECT_EQ(m_presenter.messages, TDynamicStringArray{});
}

// Addresses need no "//": mail, telephone and news addresses go to the opener too.
TEST_F(ShellLaunchTest, AddressesWithoutSlashesGoToTheOpener)
{
    ::setenv("PATH", m_openerBin.c_str(), 1);
    for (const std::string address :
         {"mailto:someone@example.com?subject=a b", "tel:+1-555-0100", "news:comp.lang.c"}) {
        const std::string out = nextOutput();
        ShellExecuteBrowser(address);
        EXPECT_EQ(receivedArguments(out), TDynamicStringArray{address});
    }
    EXPECT_EQ(m_presenter.messages, TDynamicStringArray{});
}

// The opener runs and then finds nothing to open the target with: the user hears what the shell
// would have said. One still busy after a while (it runs the application it found) succeeded.
TEST_F(ShellLaunchTest, TheOpenersFailuresAreReported)
{
    const std::string bin = m_folder.path() + "/failing-bin";
    fs::create_directory(bin);
    const std::string opener = bin + "/xdg-open";
    const std::string document = makeFile("notes.unknown", "x", fs::perms::owner_read | fs::perms::owner_write);
    ::setenv("PATH", bin.c_str(), 1);
    struct Case
    {
        std::string script;
        TDynamicStringArray messages;
    };
    const Case cases[] = {
        {"exit 3", {ShellExecuteError(31)}}, // no method available
        {"exit 4", {ShellExecuteError(31)}}, // the action failed
        {"exit 2", {ShellExecuteError(2)}}, // the file does not exist
        {"kill -9 $$", {ShellExecuteError(31)}}, {"exit 0", {}}, {"exec /bin/sleep 5", {}},
    };
    for (const Case& c : cases) {
        fs::remove(opener);
        StringToFile("#!/bin/sh\n" + c.script + "\n", opener);
        fs::permissions(opener, fs::perms::owner_all);
        m_presenter.messages.clear();
        ShellExecuteBrowser(document);
        ShellExecuteBrowser("mailto:someone@example.com");
        TDynamicStringArray expected = c.messages;
        expected.insert(expected.end(), c.messages.begin(), c.messages.end());
        EXPECT_EQ(m_presenter.messages, expected) << c.script;
    }
}

// Help documents and the tutorial's address are opened, never run: an executable document,
// however it came by its execute bit, reaches the opener as a document, by an absolute path that
// the opener cannot take for one of its options; a program's bare name is no document.
TEST_F(ShellLaunchTest, DocumentsAreOpenedNeverRun)
{
    const std::string bin = m_folder.path() + "/bin";
    fs::create_directory(bin);
    fs::create_symlink(BRINDLE_PRINT_ARGS, bin + "/xdg-open");
    ::setenv("PATH", bin.c_str(), 1);
    const std::string marker = m_folder.path() + "/ran";
    const std::string script = "#!/bin/sh\ntouch '" + marker + "'\n";
    makeFile("script.rtf", script, fs::perms::owner_all);
    makeFile("invalid.rtf", "{\\rtf1 not a program}", fs::perms::owner_all);
    makeFile("--help", script, fs::perms::owner_all);
    makeFile("bin/brindle-test-program", script, fs::perms::owner_all);
    const std::string previousFolder = fs::current_path();
    fs::current_path(m_folder.path());
    struct Case
    {
        std::string target;
        std::string openedAs; // empty: nothing opened, a message shown
    };
    const Case cases[] = {
        {m_folder.path() + "/script.rtf", m_folder.path() + "/script.rtf"},
        {"\"" + m_folder.path() + "/invalid.rtf\"", m_folder.path() + "/invalid.rtf"},
        {"script.rtf", m_folder.path() + "/script.rtf"},
        {"--help", m_folder.path() + "/--help"},
        {"-", ""},
        {"brindle-test-program", ""},
        {"bin/brindle-test-program", m_folder.path() + "/bin/brindle-test-program"},
    };
    for (const Case& c : cases) {
        m_presenter.messages.clear();
        const std::string out = nextOutput();
        ShellExecuteBrowser(c.target);
        if (c.openedAs.empty()) {
            EXPECT_EQ(m_presenter.messages, TDynamicStringArray{ShellExecuteError(2)}) << c.target;
            continue;
        }
        EXPECT_EQ(receivedArguments(out), TDynamicStringArray{c.openedAs}) << c.target;
        EXPECT_EQ(m_presenter.messages, TDynamicStringArray{}) << c.target;
    }
    fs::current_path(previousFolder);
    EXPECT_FALSE(fs::exists(marker));
}

// An address longer than one argument may be is refused by the system with "argument list too
// long", which the user hears as such rather than as a lack of memory.
TEST_F(ShellLaunchTest, OverlongAddressesAndParametersAreReportedAsTooLong)
{
    ::setenv("PATH", m_openerBin.c_str(), 1);
    ShellExecuteBrowser("https://example.com/?q=" + std::string(200 * 1024, 'a'));
    shellExecuteApplication(BRINDLE_PRINT_ARGS, std::string(200 * 1024, 'a'), true);
    EXPECT_EQ(m_presenter.messages, TDynamicStringArray(2, ShellExecuteError(kShellArgumentsTooLong)));
}

TEST_F(ShellLaunchTest, FailuresMapToShellResults)
{
    const auto all = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec;
    const std::string garbage = makeFile("garbage", "\x01\x02 neither a program nor a script", all);
    const std::string regular = makeFile("regular.txt", "x", fs::perms::owner_read | fs::perms::owner_write);
    struct Case
    {
        std::string target;
        int expected;
    };
    const std::vector<Case> cases = {
        {"", 2},
        {"/nonexistent-brindle-folder/program", 2},
        {"brindle-no-such-program-7f3a", 2},
        {regular + "/below-a-file", 3},
        {garbage, 11},
        {"https://example.com/", kNoDocumentOpener},
        {regular, kNoDocumentOpener},
    };
    ::setenv("PATH", m_emptyBin.c_str(), 1);
    for (const Case& c : cases)
        EXPECT_EQ(platformShellLauncher().open(c.target, "", true), c.expected) << c.target;
}

TEST_F(ShellLaunchTest, FailuresAreShownNotRaised)
{
    ::setenv("PATH", m_emptyBin.c_str(), 1);
    EXPECT_EQ(raisedMessage([] { shellExecuteApplication("/nonexistent-brindle-folder/program", "-x", false); }), "");
    EXPECT_EQ(raisedMessage([] { ShellExecuteBrowser("https://example.com/"); }), "");
    EXPECT_EQ(m_presenter.messages,
              (TDynamicStringArray{ShellExecuteError(2), shellFailureText(kNoDocumentOpener, "https://example.com/")}));
}

// Without a desktop opener (no xdg-open in PATH) the user reads what could not be opened and how
// to get an opener, not the shell's words about file name extensions.
TEST_F(ShellLaunchTest, AMissingOpenerNamesTheTargetAndTheFix)
{
    const std::string page = makeFile("index.html", "x", fs::perms::owner_read | fs::perms::owner_write);
    ::setenv("PATH", m_emptyBin.c_str(), 1);
    for (const std::string& target : {std::string("https://example.com/help"), "file://" + page, page}) {
        m_presenter.messages.clear();
        ShellExecuteBrowser(target);
        ASSERT_EQ(m_presenter.messages.size(), 1U) << target;
        const std::string& message = m_presenter.messages.front();
        for (const std::string& part :
             {std::string("No program to open web pages and documents was found"),
              "\"" + target + "\" could not be opened", std::string("sudo apt install xdg-utils")})
            EXPECT_NE(message.find(part), std::string::npos) << message;
    }
}

} // namespace
} // namespace brindle
