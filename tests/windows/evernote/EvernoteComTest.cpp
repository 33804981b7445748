// SPDX-License-Identifier: GPL-3.0-or-later
// The notes client access on Windows, end to end: App Paths from the registry, COM started and
// stopped, and every call going through the client's interfaces to the test notes server.
#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "WindowsTestEnvironment.h"
#include "comserver/TestAccount.h"
#include "evernote/Evernote.h"

namespace brindle {
namespace {

using namespace brindle::testing;

// Non-ASCII user name and password, which must reach the server intact for the login to succeed.
const std::string kUser = "zoë.tester";
// Contains a character outside the Basic Multilingual Plane; the refused-login test also checks
// that no message ever contains it.
const std::string kPassword = "pässwört 🔑";

// Members are built in declaration order. The server DLL is loaded first, then HKEY_LOCAL_MACHINE
// is redirected, and only then are the two App Paths entries written, inside that private key.
// Destruction runs in reverse, so the entries are removed before the redirect is undone and the
// DLL is freed last.
class EvernoteComTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Counted before anything is created, so TearDown's check ignores objects left by earlier
        // tests.
        m_liveAtStart = m_server.liveObjects();
        // Registers the server's class, so creating the client object reaches this DLL.
        ASSERT_EQ(m_server.registerServer(), S_OK);
        ASSERT_TRUE(m_enscript.set(programFolder() + L"ENScript.exe"));
        ASSERT_TRUE(m_client.set(programFolder() + L"ENScript.exe"));
    }
    void TearDown() override
    {
        // A difference means a COM reference taken during the test was never released.
        EXPECT_EQ(m_server.liveObjects(), m_liveAtStart) << "the server's objects were not all released";
    }

    // An access object already logged in with the right credentials, for tests whose faults must
    // come after the login.
    static std::unique_ptr<TEvernoteWindowsAPI> loggedIn()
    {
        auto api = std::make_unique<TEvernoteWindowsAPI>(createPlatformEvernoteAccess());
        api->Initialize(kUser, kPassword);
        return api;
    }

    TTestNotesServer m_server;
    LONG m_liveAtStart = 0;
    // Must be declared before the entries, so they are written below the redirected
    // HKEY_LOCAL_MACHINE and land in this private key.
    TPrivateMachineKey m_machine;
    TAppPathsEntry m_enscript{L"ENScript.exe"};
    TAppPathsEntry m_client{L"Evernote.exe"};
};

// The result of a failing call: its message, and for an OLE error its code.
struct Failure
{
    std::string message;
    std::optional<HRESULT> code;
};

// Returns nullopt when the call succeeds. EOleError is caught first so its code is kept; if it
// derives from std::exception, the second handler would otherwise take it and lose the code.
std::optional<Failure> failureOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const EOleError& e) {
        return Failure{e.what(), e.errorCode()};
    } catch (const std::exception& e) {
        return Failure{e.what(), std::nullopt};
    }
    return std::nullopt;
}

TEST_F(EvernoteComTest, LoginReadsTheTagsIntactInTheCollectionsOrder)
{
    auto api = std::make_unique<TEvernoteWindowsAPI>(createPlatformEvernoteAccess());
    // Blanks around the login are trimmed before it crosses as BSTRs.
    api->Initialize(" " + kUser + "\t", kPassword + " ");
    TDynamicStringArray tags;
    api->getTagsSimple(tags);
    // The duplicate Reise stays and the order is the collection's, so nothing may sort or remove
    // duplicates. Each name passes the UTF-16 to UTF-8 conversion, including a surrogate pair.
    EXPECT_EQ(tags, (TDynamicStringArray{"Reise", "Café", "日本語", "Ελλάδα", "🐢 turtle", "Reise"}));
}

TEST_F(EvernoteComTest, RefusedAndFailedLoginsGiveTheirMessages)
{
    // Each case sets the server's fault mode before the access object is created; an empty mode
    // matches no fault, so the real user name and password checks apply.
    const struct
    {
        const wchar_t* fault;
        std::string user, password, message;
        bool whole; // else the message's start, before the system's own text
    } cases[] = {
        {L"", "nobody", kPassword, "Invalid user name: nobody", true},
        {L"", kUser, "wrong", "Invalid password", true},
        {L"login-other", kUser, kPassword,
         "Login failed with an OleException with the error code(80072EE7) and message: The server name or address "
         "could not be resolved.  Correct Evernote DLL in use?",
         true},
        // No error information: the system's text for E_FAIL stands in, whatever its wording.
        {L"login-bare", kUser, kPassword,
         "Login failed with an OleException with the error code(80004005) and message: ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Cleared by its destructor at the end of each iteration, so one case's mode never reaches
        // the next.
        TScopedVariable fault(testserver::kFaultVariable, c.fault);
        TEvernoteWindowsAPI api(createPlatformEvernoteAccess());
        const auto failure = failureOf([&] { api.Initialize(c.user, c.password); });
        ASSERT_TRUE(failure);
        // In the partial case only the prefix is compared, its length taken from the expected
        // text.
        EXPECT_EQ(c.whole ? failure->message : failure->message.substr(0, c.message.size()), c.message);
        // No message may carry the password, whatever failed.
        EXPECT_EQ(failure->message.find(c.password), std::string::npos);
    }
}

TEST_F(EvernoteComTest, TagCollectionFaults)
{
    // With six tags, count-exceeds-items makes the collection report 8, and item 7 answers S_OK
    // with no object, which the client reports in its own words with no OLE code.
    // index-beyond-fails reports 7 and item 7 fails with DISP_E_BADINDEX. tags-bare fails while
    // fetching the collection itself.
    const struct
    {
        const wchar_t* fault;
        std::optional<HRESULT> code;
        std::string message; // the whole message, or empty for the system's text
    } cases[] = {
        {L"count-exceeds-items", std::nullopt,
         "(TEvernoteWindowsAPI.getTagsSimple) The tag collection returned no tag at position 7 of 8."},
        {L"index-beyond-fails", DISP_E_BADINDEX, ""},
        {L"tags-bare", RPC_E_DISCONNECTED, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(wideToUtf8(c.fault));
        // Logged in first and faulted after, so the login itself runs unfaulted.
        auto api = loggedIn();
        TScopedVariable fault(testserver::kFaultVariable, c.fault);
        TDynamicStringArray tags;
        const auto failure = failureOf([&] { api->getTagsSimple(tags); });
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->code, c.code);
        // Where the system supplies the text its wording varies, so only its presence is checked.
        if (c.message.empty())
            EXPECT_FALSE(failure->message.empty());
        else
            EXPECT_EQ(failure->message, c.message);
    }
}

TEST_F(EvernoteComTest, ANullTagNameIsAnEmptyName)
{
    auto api = loggedIn();
    // The server hands back a null BSTR for the second tag; the client must read it as an empty
    // name and keep its place.
    TScopedVariable fault(testserver::kFaultVariable, L"tag-null-name");
    TDynamicStringArray tags;
    api->getTagsSimple(tags);
    EXPECT_EQ(tags, (TDynamicStringArray{"Reise", "", "日本語", "Ελλάδα", "🐢 turtle", "Reise"}));
}

TEST_F(EvernoteComTest, CallsBeforeTheLoginCarryTheServersDescription)
{
    // Never logged in: the server refuses with E_ACCESSDENIED and its own description, which must
    // come through unchanged as the message.
    TEvernoteWindowsAPI api(createPlatformEvernoteAccess());
    TDynamicStringArray tags;
    const auto failure = failureOf([&] { api.getTagsSimple(tags); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, E_ACCESSDENIED);
    EXPECT_EQ(failure->message, "Not logged in.");
}

TEST_F(EvernoteComTest, NotebooksComeThroughTheEnumeratorUpToTheMaximum)
{
    auto api = loggedIn();
    // The server holds three notebooks; a maximum of 10 takes all of them, 2 takes the first two
    // in order, and 0 takes none.
    for (const auto& [maxCount, names] : std::vector<std::pair<int, TDynamicStringArray>>{
             {10, {"Work", "Privé", "Ideen"}}, {2, {"Work", "Privé"}}, {0, {}}}) {
        TDynamicEvernoteNotebookIntfArray notebooks;
        api->getNotebooks(maxCount, notebooks);
        EXPECT_EQ(notebookIntfArrayToStringArray(notebooks), names) << maxCount;
    }
}

TEST_F(EvernoteComTest, NotebookWalkFaults)
{
    // Every failure is reported with this routine's prefix plus its own text, and the whole
    // message is checked.
    const std::string routine = "(TEvernoteWindowsAPI.notebookIntfCollToIntfArray) ";
    const struct
    {
        const wchar_t* fault;
        std::string message;
    } cases[] = {
        {L"notebooks-none", "The notebooks interface object is unassigned."},
        {L"enum-not-ienumvariant", "The interface returned by _NewEnum does not suupport IEnumVariant."},
        {L"enum-reset-fails", "The OleVariant enumerator reset() call failed."},
        {L"enum-next-fails", "The OleVariant enumerator next() call failed."},
        {L"enum-item-not-notebook",
         "The OleVariant enumerator fetched a Variant that did not support the INotebook interface."},
    };
    // One login serves every case, since each fault only touches the walk over the notebooks.
    auto api = loggedIn();
    for (const auto& c : cases) {
        TScopedVariable fault(testserver::kFaultVariable, c.fault);
        TDynamicEvernoteNotebookIntfArray notebooks;
        const auto failure = failureOf([&] { api->getNotebooks(10, notebooks); });
        ASSERT_TRUE(failure) << wideToUtf8(c.fault);
        EXPECT_EQ(failure->message, routine + c.message);
    }
}

TEST_F(EvernoteComTest, AnUnregisteredClassIsThePlatformsOleError)
{
    // With the class unregistered, creation fails inside COM itself, and the platform's code must
    // come through.
    ASSERT_EQ(m_server.unregisterServer(), S_OK);
    const auto failure = failureOf([] { TEvernoteWindowsAPI api(createPlatformEvernoteAccess()); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(failure->message.empty());
    // The half-built object gave COM back: this thread starts afresh.
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    // Balances the successful call just made.
    CoUninitialize();
}

// COM on a thread the program did not start it on: an apartment of the same kind is shared
// and left as it was; one of the other kind cannot be joined.
TEST_F(EvernoteComTest, ComIsUninitialisedOnlyWhenThisObjectInitialisedIt)
{
    // With no earlier COM, the object starts and stops it, so a later CoInitialize gives S_OK.
    // After an apartment-threaded start, the object joins, leaves the apartment open, and
    // CoInitialize gives S_FALSE. After a multithreaded start, the object's own call is refused,
    // creation fails, and the later CoInitialize meets the same refusal.
    const struct
    {
        std::optional<DWORD> threadModel;
        HRESULT afterwards; // CoInitialize's answer once the object is gone
        std::string failure;
    } cases[] = {
        {std::nullopt, S_OK, ""},
        {COINIT_APARTMENTTHREADED, S_FALSE, ""},
        {COINIT_MULTITHREADED, RPC_E_CHANGED_MODE,
         "(TEvernoteWindowsAPI.Create) Coinitialization of the COM library failed."},
    };
    for (const auto& c : cases) {
        std::optional<Failure> failure;
        HRESULT afterwards = E_FAIL;
        // A new thread for each case, so the test's own thread keeps its COM state and each case
        // begins with none.
        std::thread([&] {
            if (c.threadModel)
                CoInitializeEx(nullptr, *c.threadModel);
            failure = failureOf([] { TEvernoteWindowsAPI api(createPlatformEvernoteAccess()); });
            afterwards = CoInitialize(nullptr);
            // Only a successful CoInitialize, S_OK or S_FALSE, is balanced, which leaves the
            // thread's count as the case found it.
            if (SUCCEEDED(afterwards))
                CoUninitialize();
            // Leaves the apartment this thread entered before the object was made.
            if (c.threadModel)
                CoUninitialize();
        }).join();
        // A case without a failure compares the empty string.
        EXPECT_EQ(failure ? failure->message : "", c.failure);
        EXPECT_EQ(afterwards, c.afterwards);
    }
}

TEST_F(EvernoteComTest, AppPathsProblemsMeanTheClientIsNotFound)
{
    // Every message starts with this line for the entry concerned; what follows depends on the
    // case.
    const std::string notFound = "(TEvernoteWindowsAPI.Create) Unable to find the registry key for ";
    const std::wstring missingFile = programFolder() + L"no such program.exe";
    // A removed entry gives the first line followed by the registry's reason, longer than the
    // expected start. An empty value or a path to a missing file gives the first line followed by
    // exactly that path. The second entry pointing at the folder, not at a file, is also not
    // found.
    const struct
    {
        const wchar_t* program;
        std::optional<std::wstring> value; // none: the entry is removed
        std::string message; // the start of the message
    } cases[] = {
        {L"ENScript.exe", std::nullopt, notFound + "ENScript.EXE.\r\n"},
        {L"ENScript.exe", L"",
         notFound + "ENScript.EXE.\r\n(TEvernoteWindowsAPI.Create) Unable to find ENScript.EXE at the given path: "},
        {L"ENScript.exe", missingFile,
         notFound + "ENScript.EXE.\r\n(TEvernoteWindowsAPI.Create) Unable to find ENScript.EXE at the given path: "
             + wideToUtf8(missingFile)},
        {L"Evernote.exe", std::nullopt, notFound + "Evernote.EXE.\r\n"},
        {L"Evernote.exe", programFolder(),
         notFound + "Evernote.EXE.\r\n(TEvernoteWindowsAPI.Create) Unable to find Evernote.EXE at the given path: "
             + wideToUtf8(programFolder())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Picks the fixture's entry by program name, so removing or changing it acts on the
        // private machine key.
        const TAppPathsEntry& entry = std::wstring(c.program) == L"ENScript.exe" ? m_enscript : m_client;
        if (c.value)
            ASSERT_TRUE(entry.set(*c.value));
        else
            entry.remove();
        try {
            TEvernoteWindowsAPI api(createPlatformEvernoteAccess());
            // Reached only if construction succeeds, which no case allows.
            ADD_FAILURE() << "no error";
        } catch (const EEvernoteNotFound& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.substr(0, c.message.size()), c.message);
            // A missing entry adds the registry's reason after the first line.
            EXPECT_EQ(message.size() > c.message.size(), !c.value);
        }
        // Put back for the next case.
        ASSERT_TRUE(entry.set(programFolder() + L"ENScript.exe"));
    }
}

// The command line the stand-in tool recorded, split by the Windows rules, without the program.
std::vector<std::string> recordedArguments(const std::wstring& record)
{
    // The tool writes the record under another name and renames it; Wine's rename still holds the
    // file, with delete access, for a moment after the new name appears, so the file is opened
    // sharing that too, and tried again until it opens.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    HANDLE file = INVALID_HANDLE_VALUE;
    while ((file = CreateFileW(record.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, 0, nullptr))
           == INVALID_HANDLE_VALUE) {
        // After 20 seconds a single marker is returned, which never equals the expected arguments,
        // so the test fails instead of hanging.
        if (std::chrono::steady_clock::now() > deadline)
            return {"(the tool did not run)"};
        // Polls every 20 milliseconds until the file opens.
        Sleep(20);
    }
    std::string line;
    char buffer[4096];
    DWORD read = 0;
    // Reads to the end in 4 KB pieces; a read of zero bytes marks the end.
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        line.append(buffer, read);
    CloseHandle(file);
    int count = 0;
    // Splits the line by the Windows rules, so quotes and backslashes in a tag are checked as the
    // tool's own command line parses them.
    LPWSTR* arguments = CommandLineToArgvW(utf8ToWide(line).c_str(), &count);
    std::vector<std::string> result;
    // Index 0 is the program path, which is left out.
    for (int i = 1; i < count; ++i)
        result.push_back(wideToUtf8(arguments[i]));
    // CommandLineToArgvW allocates one block, which LocalFree releases.
    LocalFree(arguments);
    return result;
}

TEST_F(EvernoteComTest, TheCommandLineToolGetsTheTagAsOneQueryArgument)
{
    const std::wstring record = programFolder() + L"recorded-command-line.txt";
    const TScopedVariable recordVariable(testserver::kCommandLineRecordVariable, record);
    // No login is made; showing notes needs only the App Paths entry to the tool.
    TEvernoteWindowsAPI api(createPlatformEvernoteAccess());
    // Plain text, embedded quotes, a trailing backslash and non-ASCII text: each must arrive as
    // the single argument tag:"<tag>", so the quoting and escaping must survive the split.
    for (const std::string tag : {"Travel", "say \"cheese\"", "ends in a backslash\\", "Café 日本語"}) {
        SCOPED_TRACE(tag);
        // Removed before each call, so an earlier record cannot be taken for this call's.
        DeleteFileW(record.c_str());
        api.showNotesInWindowsClientTaggedWith(tag);
        EXPECT_EQ(recordedArguments(record), (std::vector<std::string>{"showNotes", "/q", "tag:\"" + tag + "\""}));
    }
    // Leaves no record behind in the program folder.
    DeleteFileW(record.c_str());
}

} // namespace
} // namespace brindle
