// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows sides of the common seams against the real system (Wine in a private prefix):
// the shell's folders, the module's name, the version resource, the registry's App Paths,
// ShellExecute, the debugger's output channel and the Unicode conversions.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "common/AppFolders.h"
#include "common/AppPathsRegistry.h"
#include "common/BrindleError.h"
#include "common/CaseFolding.h"
#include "common/DebugOutput.h"
#include "common/Shell.h"
#include "common/UserMessagePresenter.h"
#include "common/Version.h"
#include "common/WideString.h"
#include "evernote/Evernote.h"
#include "evernote/EvernotePlatform.h"
#include "settings/LoginCipher.h"
#include "settings/SecretStore.h"

namespace brindle {
namespace {

// Prefix of every App Paths key; a program's entry is this text followed by its file name, opened
// below HKEY_LOCAL_MACHINE.
constexpr const char* kAppPathsKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

// Runs the action and returns the text of the EBrindleError it raises, or a fixed marker when it
// returns normally, so tests compare messages as plain strings; any other exception passes through
// and fails the test.
template <typename Action>
std::string messageOf(Action action)
{
    try {
        action();
    } catch (const EBrindleError& error) {
        return error.what();
    }
    return "(nothing raised)";
}

// Asks the shell itself for the application data folder, so the seam's answer is checked against
// the system's and not against its own logic.
std::string shellAppData()
{
    char folder[MAX_PATH] = {};
    // EXPECT rather than ASSERT, so a failing call still returns the buffer, which stays empty
    // from its zero initialisation.
    EXPECT_EQ(::SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder), S_OK);
    return folder;
}

TEST(WindowsFolders, AppDataFolderEndsInABackslashAndTheTreeHangsBelowIt)
{
    // The seams' folders all end in a backslash, while the shell's answer has none, hence the one
    // appended here.
    const std::string appData = shellAppData() + '\\';
    const std::string base = appData + "CorvanexInc\\test_windows_seams\\";
    EXPECT_EQ(GetAppDataFolder(), appData);
    EXPECT_EQ(GetAppDataRootFolder(), appData + "CorvanexInc\\");
    // A non-empty name replaces the program's own subfolder, and a missing trailing backslash is
    // added, so "help" and "help\\" give the same folder. getAppDataDir_local puts its first part
    // below the base chosen by its second; with an empty first part and a second ending in a
    // backslash, the expected text ends in two.
    struct Case
    {
        std::string folder, expected;
    } const cases[] = {
        {GetBaseDirectory(""), base},
        {GetBaseDirectory("help\\"), appData + "CorvanexInc\\help\\"},
        {GetBaseDirectory("help"), appData + "CorvanexInc\\help\\"},
        {getAppDataDir_local("scores", ""), base + "scores\\"},
        {getAppDataDir_local("", "help\\"), appData + "CorvanexInc\\help\\\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.folder, c.expected);
}

TEST(WindowsFolders, ModuleIsThisExecutable)
{
    char path[MAX_PATH] = {};
    // GetModuleFileNameA returns 0 on failure; stopping here avoids comparing against an empty
    // buffer.
    ASSERT_GT(::GetModuleFileNameA(nullptr, path, MAX_PATH), 0u);
    EXPECT_EQ(GetModulePathName(), path);
    // exeFileNameOnly drops the folder, and getExePrimaryFileNameOnly also drops the extension.
    EXPECT_EQ(exeFileNameOnly(), "test_windows_seams.exe");
    EXPECT_EQ(getExePrimaryFileNameOnly(), "test_windows_seams");
}

TEST(WindowsVersion, ResourceGivesTheBuildsVersion)
{
    // An empty path stands for this executable, so both calls read the same resource and must give
    // BRINDLE_EXPECTED_VERSION.
    EXPECT_EQ(getEXEVersionInfoAsString(""), BRINDLE_EXPECTED_VERSION);
    EXPECT_EQ(getEXEVersionInfoAsString(GetModulePathName()), BRINDLE_EXPECTED_VERSION);
    const TempFolder folder;
    const std::string plain = folder.path() + "\\plain.txt";
    // A plain text file has no version resource at all; the expected message quotes its full path.
    std::ofstream(plain) << "no resource";
    EXPECT_EQ(messageOf([&] { getEXEVersionInfoAsString(plain); }),
              "(getEXEVersionInfoAsString) The file \"" + plain + "\" carries no version information.");
}

// An App Paths key of the machine's registry (Wine's prefix is ours to write), removed again.
class AppPathsKey
{
public:
    // Creates the key, or opens it if present. A non-null defaultValue is written as the key's
    // unnamed value, and null leaves the key with no default value, which the valueless case
    // needs. Failures are reported through EXPECT without stopping the test.
    explicit AppPathsKey(const std::string& program, const std::string* defaultValue)
        : m_path(std::string(kAppPathsKey) + program)
    {
        HKEY key = nullptr;
        EXPECT_EQ(
            ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, m_path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        if (defaultValue != nullptr) {
            // The size counts the terminating null, so an empty string still writes one byte and
            // reads back as empty text.
            EXPECT_EQ(::RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(defaultValue->c_str()),
                                       static_cast<DWORD>(defaultValue->size() + 1)),
                      ERROR_SUCCESS);
        }
        ::RegCloseKey(key);
    }
    // RegDeleteKeyA removes only a key without subkeys, which holds here since none are created.
    ~AppPathsKey() { ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, m_path.c_str()); }
    // Copying is refused so that each key is deleted by exactly one object.
    AppPathsKey(const AppPathsKey&) = delete;
    AppPathsKey& operator=(const AppPathsKey&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

TEST(WindowsAppPaths, DefaultValueIsReadFromTheMachinesKey)
{
    const std::string program = "C:\\Program Files\\Notes\\ENScript.exe";
    const std::string empty;
    // Three entries: a path, an empty default value and no default value at all; each is removed
    // when its object leaves scope.
    const AppPathsKey named("BrindleSeamTest.exe", &program);
    const AppPathsKey blank("BrindleSeamTestBlank.exe", &empty);
    const AppPathsKey valueless("BrindleSeamTestValueless.exe", nullptr);
    EXPECT_EQ(readAppPathFromRegistry(named.path()), program);
    // An empty default value is read as an empty path, not as an error.
    EXPECT_EQ(readAppPathFromRegistry(blank.path()), "");
    const std::string missing = std::string(kAppPathsKey) + "BrindleSeamTestMissing.exe";
    // Only the start is compared, since the system's reason follows the colon and its wording is
    // not fixed.
    EXPECT_TRUE(messageOf([&] { readAppPathFromRegistry(missing); })
                    .starts_with("(readAppPathFromRegistry) The registry key \"HKEY_LOCAL_MACHINE\\" + missing
                                 + "\" cannot be opened: "));
    EXPECT_TRUE(messageOf([&] { readAppPathFromRegistry(valueless.path()); })
                    .starts_with("(readAppPathFromRegistry) The registry key \"HKEY_LOCAL_MACHINE\\" + valueless.path()
                                 + "\" has no text as its default value: "));
}

// What the notes client access says when the registry does not lead to its programs.
TEST(WindowsAppPaths, NotesClientAccessNamesTheMissingKeyOrFile)
{
    // The wrapper's first line, ending in CR LF, comes before the inner routine's message in every
    // failure.
    const std::string wrapping = "(TEvernoteWindowsAPI.Create) Unable to find the registry key for ENScript.EXE.\r\n";
    const auto createMessage
        = [] { return messageOf([] { TEvernoteWindowsAPI access(createPlatformEvernoteAccess()); }); };
    // No entry exists yet, so the inner message is the registry reader's.
    EXPECT_TRUE(createMessage().starts_with(wrapping + "(readAppPathFromRegistry) The registry key "));

    const TempFolder folder;
    // A path to a file that does not exist inside the empty temporary folder, and an empty path;
    // each must be quoted in the message exactly as given.
    struct Case
    {
        std::string value;
    } const cases[] = {{folder.path() + "\\ENScript.exe"}, {""}};
    for (const Case& c : cases) {
        // Each entry exists only for its iteration, so the next case starts without one.
        const AppPathsKey key("ENScript.exe", &c.value);
        EXPECT_EQ(createMessage(),
                  wrapping + "(TEvernoteWindowsAPI.Create) Unable to find ENScript.EXE at the given path: " + c.value);
    }
}

// Collects messages instead of showing them, so the test can read what would have reached the
// user.
class RecordingPresenter : public IUserMessagePresenter
{
public:
    std::vector<std::string> shown;
    void showMessage(const std::string& text) override { shown.push_back(text); }
};

TEST(WindowsShell, OpeningAMissingProgramIsShownNotRaised)
{
    const TempFolder folder;
    const std::string missing = folder.path() + "\\no-such-program.exe";
    // The launcher reports the failure as a return value rather than raising.
    EXPECT_EQ(platformShellLauncher().open(missing, "", true), 2);
    RecordingPresenter presenter;
    // setUserMessagePresenter returns the presenter it replaces, which is put back straight after
    // the call so later code does not write into this local recorder.
    IUserMessagePresenter* previous = setUserMessagePresenter(&presenter);
    // Quoted path and arguments with escaped quotes; the missing program is the failure, and it
    // must come out as one shown message, not an exception.
    shellExecuteApplication("\"" + missing + "\"", "showNotes /q \"tag:\\\"a b\\\"\"", true);
    setUserMessagePresenter(previous);
    EXPECT_EQ(presenter.shown, std::vector<std::string>{"The specified file was not found."});
}

TEST(WindowsDebugOutput, LinesReachTheChannelWithoutHarm)
{
    writeDebugLine("Posting WM_FRAMESTARTUP message to control/handle: frame/0");
    // A view of nine bytes with a null in the middle; like the empty line after it, it must pass
    // without raising or crashing, which is all SUCCEED records.
    writeDebugLine(std::string_view("cut\0short", 9));
    writeDebugLine("");
    SUCCEED();
}

TEST(WindowsText, ConversionsPrecomposeAndFoldCaseAsOnLinux)
{
    // An e followed by a combining acute accent comes out as the single precomposed letter in two
    // UTF-8 bytes; with kCodePageAnsi the narrow side holds UTF-8, as the expected bytes show.
    EXPECT_EQ(WideStringToString(u"Cafe\u0301", kCodePageAnsi), "Caf\xC3\xA9");
    // A lone high surrogate cannot be converted and becomes one question mark, with the letters
    // around it kept.
    EXPECT_EQ(WideStringToString(u"a\xD800z", kCodePageAnsi), "a?z");
    EXPECT_EQ(StringToWideString("Caf\xC3\xA9", kCodePageAnsi), u"Caf\u00E9");
    // Lower to upper case beyond ASCII: the Latin and Greek letters change, and the CJK ideograph
    // has no case and stays as it is.
    struct Case
    {
        char32_t in, out;
    } const cases[] = {{U'\u00E9', U'\u00C9'}, {U'\u03C3', U'\u03A3'}, {U'\u4E2D', U'\u4E2D'}};
    for (const Case& c : cases)
        EXPECT_EQ(platformUpperOfLower(c.in), c.out) << static_cast<unsigned>(c.in);
}

// DPAPI protects the password for this Windows login and the user name it belongs to; what the
// settings file keeps shows nothing of it.
TEST(WindowsSecretStore, ProtectedPasswordRoundTripsForItsUserOnly)
{
    const TSecretOwner owner{shellAppData() + "\\brindle.ini", "alice"};
    // A blank, a tilde and a non-ASCII letter in UTF-8, so the round trip must keep every byte.
    const std::string password = "pa~ss w\xC3\xB6rd";
    const TSecretStoreResult kept = storeSecret(owner, password);
    // On failure the store gives its reason in whyNot, shown with the assertion.
    ASSERT_TRUE(kept.kept) << kept.whyNot;
    // The hex form of the plaintext must not occur anywhere in the kept text.
    EXPECT_EQ(kept.settingsText.find(hexOfBytes(password)), std::string::npos);
    EXPECT_EQ(lookupSecret(owner, kept.settingsText), password);
    // The same kept text under another user name must fail to open.
    EXPECT_NE(messageOf([&] {
                  lookupSecret({owner.settingsFile, "bob"}, kept.settingsText);
              }).find("cannot be opened"),
              std::string::npos);
    // Text that is not hex at all is reported as damaged.
    EXPECT_NE(messageOf([&] { lookupSecret(owner, "not hex"); }).find("damaged"), std::string::npos);
}

} // namespace
} // namespace brindle
