// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "FakeEvernotePlatform.h"
#include "LaunchedArguments.h"
#include "RaisedMessage.h"
#include "TempFolder.h"
#include "common/FileIO.h"
#include "common/UserMessagePresenter.h"
#include "evernote/Evernote.h"

namespace brindle {
namespace {

// The first line of each creation failure. The specific reason follows after "\r\n".
const std::string kFoundENScript = "(TEvernoteWindowsAPI.Create) Unable to find the registry key for ENScript.EXE.";
const std::string kFoundEvernote = "(TEvernoteWindowsAPI.Create) Unable to find the registry key for Evernote.EXE.";

// SetUp creates both programs as empty files. api() builds the access object lazily from an
// installed platform, so a test that wants a failing construction builds its own instead.
class EvernoteAccessTest : public ::testing::Test
{
protected:
    // A platform whose two programs exist, as real files, and whose automation object is m_client.
    std::unique_ptr<FakeEvernotePlatform> installedPlatform()
    {
        auto platform = std::make_unique<FakeEvernotePlatform>();
        platform->appPaths = {{"ENScript.exe", m_enscript}, {"Evernote.exe", m_evernote}};
        // Every construction gets the same m_client, so the test can inspect the logins made on it
        // and its use count.
        platform->makeEvernote = [this] { return m_client; };
        m_platform = platform.get();
        return platform;
    }

    TEvernoteWindowsAPI& api()
    {
        if (!m_api)
            m_api = std::make_unique<TEvernoteWindowsAPI>(installedPlatform());
        return *m_api;
    }

    TempFolder m_folder;
    std::string m_enscript = m_folder.path() + "/ENScript";
    std::string m_evernote = m_folder.path() + "/Evernote";
    // Shared, so its use count shows whether an access object still holds it.
    std::shared_ptr<FakeEvernote> m_client = std::make_shared<FakeEvernote>();
    FakeEvernotePlatform* m_platform = nullptr;
    std::unique_ptr<TEvernoteWindowsAPI> m_api;

    // The paths are already set, because members are initialised before SetUp runs.
    void SetUp() override
    {
        StringToFile("", m_enscript);
        StringToFile("", m_evernote);
    }
};

TEST_F(EvernoteAccessTest, CreateFindsBothProgramsInOrderAndExplainsWhatIsMissing)
{
    struct Case
    {
        const char* name;
        std::function<void(FakeEvernotePlatform&)> change;
        std::string expected;
        std::vector<std::string> lookups;
    };
    const std::string missingFile = m_folder.path() + "/gone.exe";
    const std::vector<Case> cases = {
        {"nothing registered",
         [](FakeEvernotePlatform& p) { p.appPaths.clear(); },
         kFoundENScript
             + "\r\nThe key \"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\ENScript.exe\" does "
               "not exist.",
         {"ENScript.exe"}},
        {"tool file missing",
         [&](FakeEvernotePlatform& p) { p.appPaths["ENScript.exe"] = missingFile; },
         kFoundENScript
             + "\r\n(TEvernoteWindowsAPI.Create) Unable to find ENScript.EXE at the given path: " + missingFile,
         {"ENScript.exe"}},
        {"client not registered",
         [](FakeEvernotePlatform& p) { p.appPaths.erase("Evernote.exe"); },
         kFoundEvernote
             + "\r\nThe key \"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Evernote.exe\" does "
               "not exist.",
         {"ENScript.exe", "Evernote.exe"}},
        {"client file missing",
         [&](FakeEvernotePlatform& p) { p.appPaths["Evernote.exe"] = m_folder.path(); },
         kFoundEvernote
             + "\r\n(TEvernoteWindowsAPI.Create) Unable to find Evernote.EXE at the given path: " + m_folder.path(),
         {"ENScript.exe", "Evernote.exe"}},
    };
    for (const Case& c : cases) {
        auto platform = installedPlatform();
        c.change(*platform);
        // The log pointer is copied before the platform is moved into the access object, so the
        // log can still be read afterwards.
        const std::shared_ptr<FakePlatformLog> seen = platform->log;
        EXPECT_EQ(raisedMessage<EEvernoteNotFound>([&] { TEvernoteWindowsAPI access(std::move(platform)); }),
                  c.expected)
            << c.name;
        // ENScript is looked up first. A failure there ends construction before Evernote is looked
        // up.
        EXPECT_EQ(seen->lookups, c.lookups) << c.name;
        // Zero users means the automation runtime was not left held after the failure.
        EXPECT_EQ(seen->automationUsers, 0) << c.name;
    }
}

TEST_F(EvernoteAccessTest, CreateReleasesTheRuntimeOnEveryFailureAndAtTheEnd)
{
    auto platform = installedPlatform();
    // The runtime cannot start, so construction fails with the COM initialisation message.
    platform->automationStarts = false;
    EXPECT_EQ(raisedMessage([&] { TEvernoteWindowsAPI access(std::move(platform)); }),
              "(TEvernoteWindowsAPI.Create) Coinitialization of the COM library failed.");

    // The object cannot be made: the platform's own text, and the runtime is released again.
    platform = installedPlatform();
    const std::shared_ptr<FakePlatformLog> failing = platform->log;
    std::unique_ptr<TEvernoteWindowsAPI> access;
    // The platform's own error text passes through unchanged, and the runtime's user count returns
    // to 0.
    platform->makeEvernote = []() -> std::shared_ptr<IEvernote> { throw EBrindleError("Class not registered"); };
    EXPECT_EQ(raisedMessage([&] { access = std::make_unique<TEvernoteWindowsAPI>(std::move(platform)); }),
              "Class not registered");
    EXPECT_EQ(failing->automationUsers, 0);

    TEvernoteWindowsAPI& made = api();
    EXPECT_EQ(made.enscriptExePath(), m_enscript);
    EXPECT_EQ(made.evernoteExePath(), m_evernote);
    EXPECT_EQ(m_platform->log->automationUsers, 1);
    m_api.reset();
    // Destroying the access object drops its reference, leaving only the fixture's own.
    EXPECT_EQ(m_client.use_count(), 1) << "the automation object is released";
}

TEST_F(EvernoteAccessTest, InitializeChecksTrimsAndLogsInWithUtf16)
{
    // Names and passwords are trimmed of spaces, tabs and line breaks. One that is empty after
    // trimming raises before any login call is made.
    EXPECT_EQ(raisedMessage([&] { api().Initialize(" \t\r\n", "secret"); }),
              "(TEvernoteWindowsAPI.initialize) The user name is empty.");
    EXPECT_EQ(raisedMessage([&] { api().Initialize("anna", "   "); }),
              "(TEvernoteWindowsAPI.initialize) The password is empty.");
    EXPECT_TRUE(m_client->loginUsers.empty());

    // The trimmed values reach the login as UTF-16. Inner spaces are kept, so the password "\tp
    // w\n" arrives as "p w".
    api().Initialize("  Zoë ", "\tp w\n");
    EXPECT_EQ(api().userName(), "Zoë");
    EXPECT_EQ(m_client->loginUsers, std::vector<std::u16string>{u"Zoë"});
    EXPECT_EQ(m_client->loginPasswords, std::vector<std::u16string>{u"p w"});
}

TEST_F(EvernoteAccessTest, LoginFailuresBecomeTheirMessages)
{
    struct Case
    {
        std::function<void()> failure;
        std::string expected;
    };
    // Builds a thrower that captures the code and description by value.
    const auto ole
        = [](std::int32_t code, std::string description) { return [=] { throw EOleError(code, description); }; };
    // The two known descriptions are matched ignoring case and whatever the code. Any extra text,
    // such as a trailing period or newline, falls through to the general message. That message
    // prints the code in uppercase hexadecimal without a prefix, as ABCDEF shows. Errors that are
    // not OLE errors get the connection hint.
    const std::vector<Case> cases = {
        {ole(-2147217900, "A syntax error occurred trying to evaluate a query string"), "Invalid user name: anna"},
        {ole(1, "a SYNTAX error occurred trying to evaluate a query string"), "Invalid user name: anna"},
        {ole(1, "An invalid field name was used in a query string"), "Invalid password"},
        {ole(1, "an invalid field name was used in a query STRING"), "Invalid password"},
        {ole(-2147217900, "A syntax error occurred trying to evaluate a query string."),
         "Login failed with an OleException with the error code(80040E14) and message: A syntax error occurred "
         "trying to evaluate a query string..  Correct Evernote DLL in use?"},
        {ole(0x0ABCDEF, "A syntax error occurred trying to evaluate a query string\n"),
         "Login failed with an OleException with the error code(ABCDEF) and message: A syntax error occurred trying "
         "to evaluate a query string\n.  Correct Evernote DLL in use?"},
        {[] { throw std::runtime_error("Host unreachable"); },
         "Login failed with a regular Exception with the error message: Host unreachable\r\nDo you have a valid "
         "Internet connection currently?"},
    };
    for (const Case& c : cases) {
        m_client->onLogin = [&](const std::u16string&, const std::u16string&) { c.failure(); };
        const std::string message
            = raisedMessage<EAuthenticationFailure>([&] { api().Initialize(" anna ", "hunter2"); });
        EXPECT_EQ(message, c.expected);
        // No message may contain the password.
        EXPECT_EQ(message.find("hunter2"), std::string::npos);
    }
}

TEST_F(EvernoteAccessTest, TagNamesComeInCollectionOrderAsTheyAre)
{
    // Stale content is cleared before the tags are filled in.
    TDynamicStringArray names{"stale"};
    api().getTagsSimple(names);
    EXPECT_TRUE(names.empty());

    // Names are kept in order exactly as they are, with duplicates, case variants and padding. A
    // lone high surrogate converts to "?".
    m_client->tags->names = {u"Travel", u" padded ", u"travel", u"Travel", u"Caf\u00e9", std::u16string{0xD800}};
    api().getTagsSimple(names);
    EXPECT_EQ(names, (TDynamicStringArray{"Travel", " padded ", "travel", "Travel", "Café", "?"}));

    // A negative count yields an empty array without raising.
    m_client->tags->countOverride = -1;
    api().getTagsSimple(names);
    EXPECT_TRUE(names.empty());

    m_client->tags->countOverride.reset();
    m_client->tags->noItemAt = 2;
    EXPECT_EQ(raisedMessage([&] { api().getTagsSimple(names); }),
              "(TEvernoteWindowsAPI.getTagsSimple) The tag collection returned no tag at position 2 of 6.");
    m_client->tags = nullptr;
    EXPECT_EQ(raisedMessage([&] { api().getTagsSimple(names); }),
              "(TEvernoteWindowsAPI.getTagsSimple) The client returned no tag collection.");
}

TEST_F(EvernoteAccessTest, NotebookWalkStopsAtTheCountAndReportsEachFault)
{
    auto enumerator = std::make_shared<FakeEnumerator>();
    m_client->notebooks->enumerator = enumerator;
    const auto fill = [&](int count) {
        enumerator->items.clear();
        for (int i = 1; i <= count; ++i)
            enumerator->items.push_back(
                std::make_shared<FakeNotebook>(u"Book " + std::u16string(1, static_cast<char16_t>(u'@' + i))));
    };
    // The walk stops at the count of 10: 25 notebooks give 10, ending at "Book J".
    for (const auto& [held, expected] : std::vector<std::pair<int, std::size_t>>{{3, 3}, {0, 0}, {25, 10}}) {
        fill(held);
        TDynamicEvernoteNotebookIntfArray notebooks;
        api().getNotebooks(10, notebooks);
        ASSERT_EQ(notebooks.size(), expected) << held;
        if (expected > 0) {
            const TDynamicStringArray names = notebookIntfArrayToStringArray(notebooks);
            EXPECT_EQ(names.front(), "Book A");
            EXPECT_EQ(names.back(), expected == 3 ? "Book C" : "Book J");
        }
    }

    // An enumerator that answers S_OK but delivers no item has come to its end.
    fill(3);
    // The missing third item ends the walk after "Book A" and "Book B".
    enumerator->items.insert(enumerator->items.begin() + 2, nullptr);
    TDynamicEvernoteNotebookIntfArray cut;
    api().getNotebooks(10, cut);
    EXPECT_EQ(notebookIntfArrayToStringArray(cut), (TDynamicStringArray{"Book A", "Book B"}));

    const std::string routine = "(TEvernoteWindowsAPI.notebookIntfCollToIntfArray) ";
    const auto walk = [&] { TEvernoteWindowsAPI::notebookIntfCollToIntfArray(m_client->notebooks, 10); };
    EXPECT_EQ(raisedMessage([] { TEvernoteWindowsAPI::notebookIntfCollToIntfArray(nullptr, 10); }),
              routine + "The notebooks interface object is unassigned.");
    // Each fault is set and then cleared before the next one, so every message comes from one
    // fault alone.
    enumerator->resetResult = kE_FAIL;
    EXPECT_EQ(raisedMessage(walk), routine + "The OleVariant enumerator reset() call failed.");
    enumerator->resetResult = kS_OK;
    enumerator->nextFailure = kE_FAIL;
    EXPECT_EQ(raisedMessage(walk), routine + "The OleVariant enumerator next() call failed.");
    enumerator->nextFailure = kS_OK;
    enumerator->items = {std::make_shared<FakeTag>(u"not a notebook")};
    EXPECT_EQ(raisedMessage(walk),
              routine + "The OleVariant enumerator fetched a Variant that did not support the INotebook interface.");
    // A tag object stands where the enumerator belongs, so the enumerator interface cannot be
    // obtained from it.
    m_client->notebooks->enumerator = std::make_shared<FakeTag>(u"no enumerator");
    EXPECT_EQ(raisedMessage(walk), routine + "The interface returned by _NewEnum does not suupport IEnumVariant.");
}

TEST(ShowNotesParameters, QuotesTheQueryAsOneArgument)
{
    EXPECT_EQ(showNotesParameters("Travel"), R"(showNotes /q "tag:\"Travel\"")");
    EXPECT_EQ(showNotesParameters(R"(a"b)"), R"(showNotes /q "tag:\"a\"b\"")");
    EXPECT_EQ(showNotesParameters(R"(a\"b)"), R"(showNotes /q "tag:\"a\\\"b\"")");
    EXPECT_EQ(showNotesParameters(R"(end\)"), R"(showNotes /q "tag:\"end\\\"")");
    // Line breaks and zero bytes are refused because no escape can carry them.
    for (const std::string& refused : {std::string("a\nb"), std::string("a\rb"), std::string("a\0b", 3)})
        EXPECT_EQ(raisedMessage([&] { showNotesParameters(refused); }),
                  "(TEvernoteWindowsAPI.showNotesInWindowsClientTaggedWith) The tag name holds a line break or a "
                  "zero byte, which a command line cannot carry.");
}

// The tool really started, through the platform's launcher: it must receive the tag intact.
TEST_F(EvernoteAccessTest, ShowNotesHandsTheToolTheTagIntact)
{
    std::filesystem::remove(m_enscript);
    // The tool is replaced by a helper that writes the arguments it received to the file named in
    // BRINDLE_PRINT_ARGS_OUT, where launchedArguments reads them back.
    std::filesystem::create_symlink(BRINDLE_PRINT_ARGS, m_enscript);
    // The tags cover quotes and backslashes in every position, option-like values, shell
    // metacharacters, edge whitespace and non-ASCII text.
    const std::vector<std::string> tags = {
        "Travel",
        "two words",
        R"(say "hi")",
        R"(back\slash)",
        R"(quote after backslash\")",
        R"(trailing backslash\)",
        R"(trailing backslashes\\)",
        R"(\\server\share)",
        "-rf",
        "/q",
        "$(rm -rf ~); `id` | & ; < > * ? ~ ! # %PATH%",
        "\t tabbed \t",
        "Café – 東京 \xF0\x9F\x98\x80",
        "\"",
        "\\",
    };
    int launch = 0;
    for (const std::string& tag : tags) {
        // A fresh output file for each launch, so a launch that writes nothing cannot pass on an
        // earlier launch's output.
        const std::string out = m_folder.path() + "/args-" + std::to_string(++launch);
        ::setenv("BRINDLE_PRINT_ARGS_OUT", out.c_str(), 1);
        api().showNotesInWindowsClientTaggedWith(tag);
        EXPECT_EQ(launchedArguments(out), (TDynamicStringArray{"showNotes", "/q", "tag:\"" + tag + "\""})) << tag;
    }
    ::unsetenv("BRINDLE_PRINT_ARGS_OUT");
}

class CapturingPresenter : public IUserMessagePresenter
{
public:
    void showMessage(const std::string& text) override { messages.push_back(text); }
    TDynamicStringArray messages;
};

// A tool that cannot be started is reported to the user, never raised.
TEST_F(EvernoteAccessTest, ShowNotesReportsALaunchFailureWithoutRaising)
{
    TEvernoteWindowsAPI& access = api();
    // The tool is removed only after construction, so only the launch fails.
    std::filesystem::remove(m_enscript);
    CapturingPresenter presenter;
    // The previous presenter is restored afterwards, so later tests keep it.
    IUserMessagePresenter* const previous = setUserMessagePresenter(&presenter);
    EXPECT_EQ(raisedMessage([&] { access.showNotesInWindowsClientTaggedWith("Travel"); }), "");
    setUserMessagePresenter(previous);
    EXPECT_EQ(presenter.messages, TDynamicStringArray{"The specified file was not found."});
}

} // namespace
} // namespace brindle
