// SPDX-License-Identifier: GPL-3.0-or-later
// Names in several scripts through the program's Windows seams, in a program whose manifest does
// not make UTF-8 its ANSI code page: files and folders, the registry's App Paths, the
// application-data folder, the module's own path and version, the notes client's COM object and
// its command-line tool, and editing a help document. Every name is checked against the system's
// wide calls, so a name that a narrow call turned into question marks cannot pass by being read
// back the same wrong way.
#include <windows.h>

#include <shlobj.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "WindowsTestEnvironment.h"
#include "common/AppFolders.h"
#include "common/AppPathsRegistry.h"
#include "common/BrindleError.h"
#include "common/FileIO.h"
#include "common/FileSystemCalls.h"
#include "common/Shell.h"
#include "common/UserMessagePresenter.h"
#include "common/Version.h"
#include "common/WindowsText_win.h"
#include "comserver/TestAccount.h"
#include "evernote/Evernote.h"
#include "help/HelpCode.h"

namespace brindle {
namespace {

using testing::programFolder;
using testing::TAppPathsEntry;
using testing::TPrivateMachineKey;
using testing::TScopedVariable;
using testing::TTestNotesServer;
using testing::utf8ToWide;

// Cyrillic, Greek, CJK and a character beyond the Basic Multilingual Plane: none of them is in
// code page 1252. The last is in it, for comparison.
const std::vector<std::string> kNames = {"Привет мир", "Ελληνικά", "日本語の名前", "🐢 turtle", "Café"};

// Set in the copy of this program that the module test starts: where the copy reports its path.
constexpr const wchar_t* kReportVariable = L"BRINDLE_WIDE_TEXT_REPORT";

bool existsAsWide(const std::string& path)
{
    return ::GetFileAttributesW(utf8ToWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(WideTextCodePage, TheProgramRunsInTheSystemsOwnCodePage)
{
    std::cout << "ANSI code page: " << ::GetACP() << '\n';
    EXPECT_NE(::GetACP(), static_cast<UINT>(CP_UTF8)) << "the test would prove nothing in UTF-8";
}

TEST(WideTextConversion, TextsRoundTripAndBrokenOnesRaise)
{
    for (const std::string& name : kNames)
        EXPECT_EQ(utf8FromWide(wideFromUtf8(name)), name);
    EXPECT_EQ(wideFromUtf8("\xF0\x9F\x90\xA2"), L"\xD83D\xDC22");
    EXPECT_THROW(wideFromUtf8("bad \xC3("), EBrindleError);
    EXPECT_THROW(utf8FromWide(L"lone \xD800 surrogate"), EBrindleError);
}

// A folder and a file in it, both named in the script, made, written, read, replaced, renamed,
// linked, looked at and removed by the program's file routines.
TEST(WideTextFiles, NamesInEveryScriptSurviveTheFileRoutines)
{
    const TempFolder temp;
    for (const std::string& name : kNames) {
        SCOPED_TRACE(name);
        const std::string folder = temp.path() + "\\" + name + "\\" + name;
        std::string failedPart;
        ASSERT_EQ(makeFoldersOwnerOnly(folder, failedPart), 0) << failedPart;
        EXPECT_TRUE(existsAsWide(folder));

        const std::string file = folder + "\\" + name + ".txt";
        StringToFile(name, file);
        EXPECT_TRUE(existsAsWide(file));
        EXPECT_EQ(loadStringFromFile(file), name);
        replaceFileOwnerOnly(file, name + name, "WideTextTest");
        EXPECT_EQ(loadStringFromFile(file), name + name);
        EXPECT_EQ(folderOfFile(file), folder);

        const std::string renamed = folder + "\\" + name + " renamed.txt";
        ASSERT_EQ(sys::rename(file, renamed), 0);
        EXPECT_FALSE(existsAsWide(file));
        struct stat info = {};
        ASSERT_EQ(sys::stat(renamed, info), 0);
        EXPECT_EQ(static_cast<std::size_t>(info.st_size), 2 * name.size());

        const std::string linked = folder + "\\" + name + " linked.txt";
        ASSERT_EQ(sys::link(renamed, linked), 0);
        EXPECT_EQ(loadStringFromFile(linked), name + name);
        for (const std::string& path : {renamed, linked}) {
            ASSERT_EQ(sys::unlink(path), 0);
            EXPECT_FALSE(existsAsWide(path));
        }
    }
    EXPECT_THROW(StringToFile("x", temp.path() + "\\bad \xC3(.txt"), EBrindleError);
}

TEST(WideTextRegistry, AppPathsValuesInEveryScriptAreReadBack)
{
    const TPrivateMachineKey machine;
    for (const std::string& name : kNames) {
        SCOPED_TRACE(name);
        const std::string program = name + ".exe";
        const std::string value = "C:\\Program Files\\" + name + "\\" + program;
        const TAppPathsEntry entry(utf8ToWide(program));
        ASSERT_TRUE(entry.set(utf8ToWide(value)));
        const std::string key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + program;
        EXPECT_EQ(readAppPathFromRegistry(key), value);
        EXPECT_EQ(findAppPathInRegistry(key), value);
        entry.remove();
        EXPECT_EQ(findAppPathInRegistry(key), std::nullopt);
    }
}

// The shell's roaming folder, as the user's "User Shell Folders" key names it, redirected for this
// process only: the program's folders and settings hang below it.
TEST(WideTextFolders, TheApplicationDataFolderMayHaveAnyName)
{
    const TempFolder temp;
    const std::string appData = temp.path() + "\\Данные 日本 🐢";
    std::string failedPart;
    ASSERT_EQ(makeFoldersOwnerOnly(appData, failedPart), 0);
    const std::wstring userKey = L"Software\\Brindle tests\\User " + std::to_wstring(::GetCurrentProcessId());
    HKEY user = nullptr;
    ASSERT_EQ(
        ::RegCreateKeyExW(HKEY_CURRENT_USER, userKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &user, nullptr),
        ERROR_SUCCESS);
    const std::wstring wideAppData = utf8ToWide(appData);
    ASSERT_EQ(::RegSetKeyValueW(user, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
                                L"AppData", REG_SZ, wideAppData.c_str(),
                                static_cast<DWORD>((wideAppData.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    ASSERT_EQ(::RegOverridePredefKey(HKEY_CURRENT_USER, user), ERROR_SUCCESS);
    const std::string folder = GetAppDataFolder();
    const std::string base = GetBaseDirectory("");
    ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    ::RegCloseKey(user);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, userKey.c_str());

    EXPECT_EQ(folder, appData + "\\");
    EXPECT_EQ(base, appData + "\\CorvanexInc\\test_windows_wide_text\\");
    ASSERT_EQ(makeFoldersOwnerOnly(base + "scores", failedPart), 0);
    replaceFileOwnerOnly(base + "brindle.ini", "[MISC]\r\n", "WideTextTest");
    EXPECT_TRUE(existsAsWide(base + "brindle.ini"));
}

// The copy of this program in a folder of another script, started to report its own path and
// version (see main below).
TEST(WideTextModule, ACopyInAFolderOfAnyNameKnowsItsPathAndVersion)
{
    const TempFolder temp;
    const std::string folder = temp.path() + "\\Модуль 日本 🐢";
    std::string failedPart;
    ASSERT_EQ(makeFoldersOwnerOnly(folder, failedPart), 0);
    const std::string copy = folder + "\\wide copy.exe";
    ASSERT_TRUE(::CopyFileW(utf8ToWide(GetModulePathName()).c_str(), utf8ToWide(copy).c_str(), TRUE));
    const std::string report = folder + "\\report.txt";
    const TScopedVariable reportVariable(kReportVariable, utf8ToWide(report));

    std::wstring commandLine = L"\"" + utf8ToWide(copy) + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                 &process));
    ::WaitForSingleObject(process.hProcess, 60000);
    DWORD exitCode = 1;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(loadStringFromFile(report), copy + "\n" + BRINDLE_EXPECTED_VERSION);
    EXPECT_EQ(getEXEVersionInfoAsString(copy), BRINDLE_EXPECTED_VERSION);
}

// The record's content once it can be opened. Wine's rename still holds the file, with delete
// access, for a moment after its new name appears, so the file is opened sharing that too.
std::optional<std::string> readRecord(const std::string& record)
{
    const HANDLE file
        = ::CreateFileW(utf8ToWide(record).c_str(), GENERIC_READ,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::string content;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        content.append(buffer, read);
    ::CloseHandle(file);
    return content;
}

// The command line the stand-in tool recorded, split by the Windows rules, the program left out.
std::vector<std::string> recordedArguments(const std::string& record)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::optional<std::string> line;
    while (!(line = readRecord(record))) {
        if (std::chrono::steady_clock::now() > deadline)
            return {"(the tool did not run)"};
        ::Sleep(20);
    }
    int count = 0;
    LPWSTR* arguments = ::CommandLineToArgvW(utf8ToWide(*line).c_str(), &count);
    std::vector<std::string> result;
    for (int i = 1; i < count; ++i)
        result.push_back(utf8FromWide(arguments[i]));
    ::LocalFree(arguments);
    sys::unlink(record);
    return result;
}

class WideTextClient : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_server.registerServer(), S_OK);
        ASSERT_TRUE(m_enscript.set(programFolder() + L"ENScript.exe"));
        ASSERT_TRUE(m_client.set(programFolder() + L"ENScript.exe"));
    }

    const TempFolder m_temp;
    const std::string m_record = m_temp.path() + "\\записано 日本.txt";
    const TScopedVariable m_recordVariable{testserver::kCommandLineRecordVariable, utf8ToWide(m_record)};
    TTestNotesServer m_server;
    TPrivateMachineKey m_machine;
    TAppPathsEntry m_enscript{L"ENScript.exe"};
    TAppPathsEntry m_client{L"Evernote.exe"};
};

// The tags and notebooks come over as BSTRs and stay whole, whatever the code page; a tag goes
// back to the client's tool the same way.
TEST_F(WideTextClient, TagsOutsideTheCodePageComeBackWhole)
{
    TEvernoteWindowsAPI api(createPlatformEvernoteAccess());
    api.Initialize("zoë.tester", "pässwört 🔑");
    TDynamicStringArray tags;
    api.getTagsSimple(tags);
    EXPECT_EQ(tags, (TDynamicStringArray{"Reise", "Café", "日本語", "Ελλάδα", "🐢 turtle", "Reise"}));
    TDynamicEvernoteNotebookIntfArray notebooks;
    api.getNotebooks(10, notebooks);
    EXPECT_EQ(notebookIntfArrayToStringArray(notebooks), (TDynamicStringArray{"Work", "Privé", "Ideen"}));

    for (const std::string& name : kNames) {
        SCOPED_TRACE(name);
        api.showNotesInWindowsClientTaggedWith(name);
        EXPECT_EQ(recordedArguments(m_record), (std::vector<std::string>{"showNotes", "/q", "tag:\"" + name + "\""}));
    }
}

// A file type of the test's own in the machine's classes, with a command for one verb that runs
// the stand-in tool with the verb's name; removed again.
class TFileType
{
public:
    TFileType(std::wstring extension, const std::wstring& verb)
        : m_extension(std::move(extension))
        , m_progId(L"Brindle.WideTextTest" + m_extension)
    {
        const std::wstring command = L"\"" + programFolder() + L"ENScript.exe\" " + verb + L" \"%1\"";
        const std::wstring commandKey = m_progId + L"\\shell\\" + verb + L"\\command";
        m_registered = ::RegSetKeyValueW(HKEY_CLASSES_ROOT, m_extension.c_str(), nullptr, REG_SZ, m_progId.c_str(),
                                         static_cast<DWORD>((m_progId.size() + 1) * sizeof(wchar_t)))
                == ERROR_SUCCESS
            && ::RegSetKeyValueW(HKEY_CLASSES_ROOT, commandKey.c_str(), nullptr, REG_SZ, command.c_str(),
                                 static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)))
                == ERROR_SUCCESS;
    }
    ~TFileType()
    {
        ::RegDeleteTreeW(HKEY_CLASSES_ROOT, m_extension.c_str());
        ::RegDeleteTreeW(HKEY_CLASSES_ROOT, m_progId.c_str());
    }
    TFileType(const TFileType&) = delete;
    TFileType& operator=(const TFileType&) = delete;

    bool registered() const { return m_registered; }

private:
    std::wstring m_extension;
    std::wstring m_progId;
    bool m_registered = false;
};

class RecordingPresenter : public IUserMessagePresenter
{
public:
    void showMessage(const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

// WordPad edits where its App Paths entry names a program that is there; elsewhere the
// document's type decides, by its "edit" verb or else its "open" verb.
TEST_F(WideTextClient, EditingUsesWordPadWhereItIsAndTheFileTypeElsewhere)
{
    const TFileType editable(L".brindlewideedit", L"edit");
    const TFileType openable(L".brindlewideopen", L"open");
    ASSERT_TRUE(editable.registered() && openable.registered());
    const std::string folder = m_temp.path() + "\\Справка 日本 🐢\\";
    std::string failedPart;
    ASSERT_EQ(makeFoldersOwnerOnly(folder, failedPart), 0);
    const std::string tool = utf8FromWide(programFolder()) + "ENScript.exe";
    TAppPathsEntry wordPad(L"wordpad.exe");

    struct Case
    {
        std::string wordPadEntry; // empty: no entry
        std::string document;
        std::vector<std::string> expected;
    } const cases[] = {
        {"\"" + tool + "\"", folder + "Довідка.rtf", {folder + "Довідка.rtf"}},
        {tool, folder + "ヘルプ.brindlewideedit", {folder + "ヘルプ.brindlewideedit"}},
        {"", folder + "Βοήθεια.brindlewideedit", {"edit", folder + "Βοήθεια.brindlewideedit"}},
        {"", folder + "Βοήθεια.brindlewideopen", {"open", folder + "Βοήθεια.brindlewideopen"}},
        {folder + "no WordPad here.exe", folder + "🐢.brindlewideopen", {"open", folder + "🐢.brindlewideopen"}},
    };
    RecordingPresenter presenter;
    IUserMessagePresenter* previous = setUserMessagePresenter(&presenter);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        if (c.wordPadEntry.empty())
            wordPad.remove();
        else
            ASSERT_TRUE(wordPad.set(utf8ToWide(c.wordPadEntry)));
        StringToFile("{\\rtf1 help}", c.document);
        shellEditDocument(c.document);
        EXPECT_EQ(recordedArguments(m_record), c.expected);
    }
    setUserMessagePresenter(previous);
    EXPECT_EQ(presenter.shown, std::vector<std::string>{});
}

// A help folder with a colon is a whole Windows path; any other lies under the base directory.
TEST(WideTextHelp, AFolderWithAColonIsTakenAsItStands)
{
    struct Case
    {
        std::string folder, expected;
    } const cases[] = {
        {"D:\\Справка\\", "D:\\Справка\\a.rtf"},
        {"\\\\server\\share:help\\", "\\\\server\\share:help\\a.rtf"},
        {"help/", GetBaseDirectory({}) + "help/a.rtf"},
        {"帮助\\", GetBaseDirectory({}) + "帮助\\a.rtf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(buildFullPathToFilename(c.folder, "a.rtf"), c.expected);
}

} // namespace
} // namespace brindle

// Started with kReportVariable set, this program is the copy that the module test runs: it writes
// its own path and version to the file the variable names and ends. Otherwise it runs the tests.
int main(int argc, char** argv)
{
    wchar_t report[MAX_PATH];
    const DWORD length = ::GetEnvironmentVariableW(brindle::kReportVariable, report, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
        try {
            brindle::StringToFile(brindle::GetModulePathName() + "\n" + brindle::getEXEVersionInfoAsString(""),
                                  brindle::utf8FromWide(report));
            return 0;
        } catch (const std::exception& error) {
            std::cerr << error.what() << '\n';
            return 1;
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
