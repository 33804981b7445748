// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SettingsStore.h"
#include "RaisedMessage.h"

#include "FileSizeLimit.h"
#include "FreshAppDataFolder.h"
#include "common/AppFolders.h"
#include "common/BrindleError.h"
#include "common/FileIO.h"
#include "settings/LoginCipher.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace brindle {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

// Fixture for the settings-store tests: each test gets its own FreshAppDataFolder, whose path the
// tests use as the root under which the vendor and program folders are made.
class SettingsStore : public ::testing::Test
{
protected:
    // The program's settings folder exists before each test; FoldersMadeForTheSettingsAreOwnerOnly
    // removes it again to see how a save makes it.
    void SetUp() override { fs::create_directories(GetBaseDirectory("")); }

    // The whole settings file as one string, so tests can compare its exact bytes, line order and
    // blank lines included.
    static std::string iniText() { return loadStringFromFile(IniFileName("")); }
    static unsigned permissions(const std::string& path)
    {
        struct stat info = {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
        // file-type bits, so a regular file of mode 0100600 gives 0600. A failed stat is recorded
        // as a test failure, and the zeroed struct then makes the result 0.
        return info.st_mode & 07777;
    }

    FreshAppDataFolder m_appData;
};

TEST_F(SettingsStore, FileLivesInTheBaseDirectoryUnderTheProgramsName)
{
    // The folder layout under the app data root is vendor folder, then a folder named after the
    // program; every path below is built on it.
    const std::string base = m_appData.path() + "/CorvanexInc/" + GetModulePrimaryFileName() + "/";
    EXPECT_EQ(IniFileName(""), base + GetModulePrimaryFileName() + ".ini");
    // The extension of the name given is replaced with ".ini" ("other.txt" gives "other.ini"), and
    // an empty name means the program's own name.
    EXPECT_EQ(IniFileName("other.txt"), base + "other.ini");
    // The dot in the folder "v1.2" is not taken for an extension: only the last component's
    // extension counts, and "plain" without one gets ".ini" appended.
    EXPECT_EQ(IniFileName("v1.2/plain"), base + "v1.2/plain.ini");
}

// Whatever sits where the settings file should be, the program starts with its defaults.
TEST_F(SettingsStore, MissingEmptyJunkOrUnreadableFilesReadAsDefaults)
{
    const char junkBytes[] = "\x00\xff\xfe[MISC\n=\x01\x02randomizer\x00txtSourceTag1=x";
    // Passing the length keeps the zero bytes, and "- 1" drops the terminator the literal adds;
    // the test expects defaults even though the bytes name txtSourceTag1 and randomizer.
    const std::string junk(junkBytes, sizeof junkBytes - 1);
    // "<missing>" and "<folder>" are markers for the loop, not file contents.
    const std::string contents[] = {"<missing>", "", junk, "<folder>"};
    for (const std::string& content : contents) {
        // remove_all rather than remove, because the previous round may have left a folder at this
        // path.
        fs::remove_all(IniFileName(""));
        if (content == "<folder>")
            fs::create_directories(IniFileName(""));
        else if (content != "<missing>")
            StringToFile(content, IniFileName(""));

        for (std::string_view name : kSourceTagControlNames)
            EXPECT_EQ(loadQueryTag(name), "") << content;
        EXPECT_EQ(loadNestedTagsDelimiter(), "");
        EXPECT_EQ(loadLastActiveTabIndex(), 0);
        EXPECT_EQ(loadLoginDetails(), TLoginDetails{});
        TIniFile ini(IniFileName(""));
        TFormPlacement placement{152, 560, 736, 981, false};
        EXPECT_FALSE(LoadFormPosFromIniFile(kMainFormSection, placement, ini, false));
        // A false return must also leave the caller's designed placement untouched.
        EXPECT_EQ(placement, (TFormPlacement{152, 560, 736, 981, false}));
    }
}

TEST_F(SettingsStore, RawValuesRoundTripByteForByte)
{
    // Bytes 1 to 255 without LF and CR: zero and the line breaks are refused by the writer (next
    // test), every other byte must survive.
    std::string everyLineByte;
    for (int c = 1; c < 256; ++c)
        if (c != '\n' && c != '\r')
            everyLineByte.push_back(static_cast<char>(c));
    // Each value mimics something an INI reader might treat specially: blanks at the ends, quotes,
    // comment markers, a section header, a key=value pair or a here-document marker.
    const std::string values[] = {
        "  robotics ",
        "",
        "garden, tools, budget",
        "\"quoted\"",
        "\"",
        "\"\"",
        "say \"hi\"",
        "\t tab \t",
        "Café ☕ Straße",
        "; not a comment",
        "# nor this",
        "[MISC]",
        "key=value",
        "<<<END_OF_TEXT",
        everyLineByte,
        " \"both\" ",
    };
    for (std::size_t i = 0; i < std::size(values); ++i)
        quickSaveIniVar(kMiscSection, "value" + std::to_string(i), values[i]);
    // Read back after all writes: each write rewrote the file without disturbing the others.
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(quickLoadIniVar(kMiscSection, "value" + std::to_string(i), "default"), values[i]) << i;
}

TEST_F(SettingsStore, ValuesALineCannotHoldAreRefusedAndTheFileKept)
{
    quickSaveIniVar(kMiscSection, "kept", "old");
    const std::string before = iniText();
    // std::string("a\0b", 3) keeps the zero byte that a plain literal would end at; each of the
    // three values is refused with the same message.
    for (const std::string& value : {std::string("a\nTop=5"), std::string("a\rb"), std::string("a\0b", 3)})
        EXPECT_EQ(raisedMessage([&] { quickSaveIniVar(kMiscSection, "kept", value); }),
                  "(TIniFile.writeString) The value of \"kept\" holds a zero or line-break byte, which a line of the "
                  "INI file \""
                      + IniFileName("") + "\" cannot hold; the file was not changed.");
    // The refusal happens before any rewrite: the file is byte-for-byte as it was.
    EXPECT_EQ(iniText(), before);
}

TEST_F(SettingsStore, IntegersAreDecimalAndNonNumbersReadAsTheDefault)
{
    quickSaveIniVar_integer(kMiscSection, "Number", -12345);
    // Written in plain decimal with its minus sign and a line end.
    EXPECT_THAT(iniText(), HasSubstr("Number=-12345\n"));
    EXPECT_EQ(quickLoadIniVar_integer(kMiscSection, "Number", 7), -12345);

    // Blanks around the digits are allowed; trailing letters, an empty value, a value beyond 32
    // bits (99999999999 > 2147483647) and a hexadecimal prefix all give the default 7, while
    // -2147483648 is read exactly, so the lower bound is inclusive.
    const std::pair<const char*, std::int32_t> cases[] = {
        {" 42 ", 42}, {"abc", 7}, {"12x", 7}, {"", 7}, {"99999999999", 7}, {"0x10", 7}, {"-2147483648", INT32_MIN},
    };
    for (const auto& [text, expected] : cases) {
        quickSaveIniVar(kMiscSection, "Number", text);
        EXPECT_EQ(quickLoadIniVar_integer(kMiscSection, "Number", 7), expected) << text;
    }
}

TEST_F(SettingsStore, BlankKeyNamesAreRefusedNamingTheRoutine)
{
    // Every one of the four routines checks the key, and each names itself in the message; a key
    // of blanks or a tab counts as empty.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"quickSaveIniVar", [] { quickSaveIniVar(kMiscSection, " \t", "x"); }},
        {"quickLoadIniVar", [] { quickLoadIniVar(kMiscSection, "   ", "x"); }},
        {"quickSaveIniVar_integer", [] { quickSaveIniVar_integer(kMiscSection, "", 1); }},
        {"quickLoadIniVar_integer", [] { quickLoadIniVar_integer(kMiscSection, " ", 1); }},
    };
    for (const auto& [routine, action] : cases)
        EXPECT_EQ(raisedMessage(action), "(" + std::string(routine) + ") The INI file variable name is empty.");

    // The key is trimmed before use, so both spellings name one value.
    quickSaveIniVar(kMiscSection, "  Spaced ", "v");
    EXPECT_EQ(quickLoadIniVar(kMiscSection, "Spaced", ""), "v");
}

TEST_F(SettingsStore, WindowControlsAreStoredUnderTheirControlNames)
{
    saveQueryTag("txtSourceTag2", " budget ");
    saveNestedTagsDelimiter("-");
    saveLastActiveTabIndex(1);
    // Keys are the control names (pagViews for the tab index) in the order written; the value with
    // blanks at its ends is quoted so that they survive, while "-" is written bare.
    EXPECT_EQ(iniText(), "[MISC]\ntxtSourceTag2=\" budget \"\ntxtNestedTagsDelimiter=-\npagViews=1\n");
    EXPECT_EQ(loadQueryTag("txtSourceTag2"), " budget ");
    // A control never saved reads as empty.
    EXPECT_EQ(loadQueryTag("txtSourceTag1"), "");
    EXPECT_EQ(loadNestedTagsDelimiter(), "-");
    EXPECT_EQ(loadLastActiveTabIndex(), 1);
    saveLastActiveTabIndex(7); // kept as it is: the window shows no page for it
    EXPECT_EQ(loadLastActiveTabIndex(), 7);

    // An empty or blank control name is refused on both save and load, with the routine named.
    EXPECT_EQ(raisedMessage([] { saveQueryTag("", "x"); }),
              "(TfrmMainSorrel.saveQueryTag) The edit control is unassigned.");
    EXPECT_EQ(raisedMessage([] { loadQueryTag(" "); }),
              "(TfrmMainSorrel.loadQueryTag) The edit control is unassigned.");
}

TEST_F(SettingsStore, WindowPlacementOfAllZeroesMeansNothingStored)
{
    struct Case
    {
        TFormPlacement stored;
        bool positionOnly;
        bool applied;
        TFormPlacement expected;
    };
    // The placement the window has before anything is loaded; fields are Top, Left, Height, Width,
    // as the file text at the end shows, and a flag.
    const TFormPlacement designed{152, 560, 736, 981, false};
    // All zeroes counts as nothing stored, so the designed placement stays; a zero position with a
    // size, or a single non-zero field ({0, 0, 0, 1}), is applied. With positionOnly only Top and
    // Left are taken (10, 20) and the designed 736 and 981 stay, yet the flag is still set.
    const Case cases[] = {
        {{0, 0, 0, 0}, false, false, designed},
        {{0, 0, 500, 800}, false, true, {0, 0, 500, 800, true}},
        {{10, 20, 500, 800}, true, true, {10, 20, 736, 981, true}},
        {{0, 0, 0, 1}, false, true, {0, 0, 0, 1, true}},
    };
    for (const Case& c : cases) {
        TIniFile ini(IniFileName(""));
        SaveFormPosToIniFile(kMainFormSection, c.stored, ini);
        TFormPlacement placement = designed;
        EXPECT_EQ(LoadFormPosFromIniFile(kMainFormSection, placement, ini, c.positionOnly), c.applied);
        EXPECT_EQ(placement, c.expected);
    }
    // Every case wrote the same four keys, so only the last case's values remain, and no MISC
    // section was ever written.
    EXPECT_EQ(iniText(), "[frmMainSorrel]\nTop=0\nLeft=0\nHeight=0\nWidth=1\n");
}

TEST_F(SettingsStore, LoginIsStoredEncipheredAndSplitAtTheFirstTilde)
{
    struct Case
    {
        const char* userName;
        const char* password;
        TLoginDetails expected;
    };
    // The stored text is user name, "~", password, split at the first "~": "al~ice" and "pw" join
    // to "al~ice~pw" and split into "al" and "ice~pw". Empty name and password store "~" and come
    // back empty.
    const Case cases[] = {
        {"alice", "s3cret pass", {"alice", "s3cret pass"}},
        {"alice", "pa~ss~word", {"alice", "pa~ss~word"}}, // "~" in the password survives
        {"al~ice", "pw", {"al", "ice~pw"}}, // "~" in the user name does not
        {"", "", {"", ""}},
    };
    for (const Case& c : cases) {
        saveLoginDetails(c.userName, c.password);
        EXPECT_EQ(loadLoginDetails(), c.expected) << c.userName;
    }

    // 6 + 200 + 2 = 208 characters; substr(6) passes everything after "alice~" as the password.
    const std::string plain = std::string("alice~") + std::string(200, '~') + " !";
    saveLoginDetails("alice", plain.substr(6));
    const std::string stored = quickLoadIniVar(kMiscSection, "randomizer", "");
    // The cipher maps byte to byte, so the stored value under "randomizer" has the plain text's
    // length, hides the user name and keeps to bytes 64 to 252.
    EXPECT_EQ(stored.size(), plain.size());
    EXPECT_EQ(stored.find("alice"), std::string::npos);
    for (char c : stored) {
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte >= 64 && byte <= 252) << int(byte);
    }
    EXPECT_EQ(decipherLogin(stored, *readLoginCipherKey(loginCipherKeyFileName())), plain);
}

// Characters outside printable ASCII may encipher to bytes that a line of the file cannot hold.
// With a key of 76 'x' (120), the bytes 136, 146 and 149 encipher to 0, 10 and 13.
TEST_F(SettingsStore, LoginsOfAnyCharactersRoundTripAndPrintableOnesKeepTheirForm)
{
    const std::string key(kLoginCipherKeyLength, 'x');
    StringToFile(key, loginCipherKeyFileName());
    struct Case
    {
        std::string userName;
        std::string password;
        bool storedAsItIs;
    };
    // storedAsItIs says whether the value in the file is the plain encipherment: true for
    // printable ASCII and this UTF-8 text with the 'x' key, false once 0x88 (136), 0x92 (146) or
    // 0x95 (149) appear; a password beginning "!hex:" under such a user name must still come back
    // as typed.
    const Case cases[] = {
        {"alice", "s3cret pass", true},
        {"J\xc3\xbcrgen",
         "\xc3\x84\xc3\x96\xc3\x9c\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f\xc3\xa9\xc3\xa8\xc3\xaa\xc3\xab\xc3\xa0\xc3\xa1\xc3"
         "\xa2",
         true},
        {"zero", "a\x88-b", false},
        {"breaks", "\x92\x95\x92", false},
        {"\x88", "!hex:00", false},
    };
    for (const Case& c : cases) {
        saveLoginDetails(c.userName, c.password);
        EXPECT_EQ(loadLoginDetails(), (TLoginDetails{c.userName, c.password})) << c.password;
        const std::string stored = quickLoadIniVar(kMiscSection, "randomizer", "");
        const std::string cipherText = encipherLogin(c.userName + "~" + c.password, key);
        EXPECT_EQ(stored == cipherText, c.storedAsItIs) << c.password;
        // Whatever form is chosen, the stored value never holds a zero, LF or CR byte.
        EXPECT_EQ(stored.find_first_of(std::string("\0\n\r", 3)), std::string::npos);
    }
    // The accented password of a common complaint, with keys that happen to give every kind of byte.
    for (char keyByte = '!'; keyByte <= '~'; ++keyByte) {
        // 94 rounds, one per printable character from '!' to '~', each a key of that character
        // repeated to full length.
        StringToFile(std::string(kLoginCipherKeyLength, keyByte), loginCipherKeyFileName());
        saveLoginDetails("user", cases[1].password);
        EXPECT_EQ(loadLoginDetails(), (TLoginDetails{"user", cases[1].password})) << keyByte;
    }
}

TEST_F(SettingsStore, StoredLoginWithoutTildeIsBadFormat)
{
    const std::string key = obtainLoginCipherKey(loginCipherKeyFileName());
    // Enciphered text without any "~" cannot be split into a login.
    quickSaveIniVar(kMiscSection, "randomizer", encipherLogin("alice secret", key));
    EXPECT_EQ(raisedMessage([] { loadLoginDetails(); }),
              "(TfrmMainSorrel.loadLoginDetails) Login details appear to be invalid.  Bad format.");
}

// A settings file brought from another system names a store this one does not have.
TEST_F(SettingsStore, PasswordInAnotherSystemsStoreIsReportedNotTakenForNone)
{
    quickSaveIniVar(kMiscSection, std::string(kLoginUserNameKey), "alice");
    // The part before ":" names the store; only that part is quoted in the message, and loading
    // raises rather than returning an empty password.
    quickSaveIniVar(kMiscSection, std::string(kLoginPasswordStoreKey), "elsewhere:00ff");
    EXPECT_EQ(raisedMessage([] { loadLoginDetails(); }),
              "(TfrmMainSorrel.loadLoginDetails) The stored login's password is kept in a secret store "
              "(\"elsewhere\") that this system does not have; enter the login again.");
}

TEST_F(SettingsStore, KeyFileIsMadeOnceOwnerOnlyAndReused)
{
    const std::string keyFile = GetBaseDirectory("") + "login.key";
    ASSERT_EQ(loginCipherKeyFileName(), keyFile);
    saveLoginDetails("alice", "secret");
    const std::string key = loadStringFromFile(keyFile);
    EXPECT_EQ(key.size(), kLoginCipherKeyLength);
    // A made key uses only '!' to '~': no blank, unlike a key supplied by hand (see
    // SuppliedKeyMayHoldBlanks).
    EXPECT_EQ(key.find_first_not_of("!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                                    "abcdefghijklmnopqrstuvwxyz{|}~"),
              std::string::npos);
    // Both the key file and the settings file are readable and writable by their owner alone.
    EXPECT_EQ(permissions(keyFile), 0600u);
    EXPECT_EQ(permissions(IniFileName("")), 0600u);

    saveLoginDetails("bob", "other");
    // The second save reads the existing key rather than making a new one, so the first login's
    // key stays valid.
    EXPECT_EQ(loadStringFromFile(keyFile), key);
    EXPECT_EQ(loadLoginDetails(), (TLoginDetails{"bob", "other"}));
}

TEST_F(SettingsStore, FoldersMadeForTheSettingsAreOwnerOnly)
{
    // Removing the vendor folder makes the next save create both folder levels, and each must come
    // out 0700.
    fs::remove_all(m_appData.path() + "/CorvanexInc");
    saveNestedTagsDelimiter("-");
    EXPECT_EQ(permissions(m_appData.path() + "/CorvanexInc"), 0700u);
    EXPECT_EQ(permissions(GetBaseDirectory("")), 0700u);
}

TEST_F(SettingsStore, ConfiguredKeyFileIsUsed)
{
    TempFolder elsewhere;
    // The "keys" subfolder does not exist yet; the save makes it along with the key file.
    const std::string absolute = elsewhere.path() + "/keys/site.key";
    quickSaveIniVar(kMiscSection, "loginCipherKeyFile", absolute);
    saveLoginDetails("alice", "secret");
    EXPECT_EQ(loadStringFromFile(absolute).size(), kLoginCipherKeyLength);
    // With a key file configured, the default login.key is never made.
    EXPECT_FALSE(fs::exists(GetBaseDirectory("") + "login.key"));

    quickSaveIniVar(kMiscSection, "loginCipherKeyFile", "relative.key");
    // A relative name is taken from the program's settings folder.
    EXPECT_EQ(loginCipherKeyFileName(), GetBaseDirectory("") + "relative.key");
}

TEST_F(SettingsStore, DamagedOrMissingKeyFilesAreReportedNotReplaced)
{
    const std::string keyFile = loginCipherKeyFileName();
    saveLoginDetails("alice", "secret");
    const std::string stored = quickLoadIniVar(kMiscSection, "randomizer", "");
    const std::string key = loadStringFromFile(keyFile);

    fs::remove(keyFile);
    EXPECT_EQ(raisedMessage([] { loadLoginDetails(); }),
              "(TfrmMainSorrel.loadLoginDetails) The stored login cannot be read: its key file \"" + keyFile
                  + "\" is missing.");
    // A missing key file is reported and not re-created, and the stored login is left as it was,
    // so putting the old key back recovers it.
    EXPECT_FALSE(fs::exists(keyFile));
    EXPECT_EQ(quickLoadIniVar(kMiscSection, "randomizer", ""), stored);

    // One character short (75), one too many (77), 76 with a DEL (0x7f, outside 32 to 126), and
    // two line ends where at most one is dropped.
    const std::string damaged[] = {key.substr(1), key + "x", key.substr(1) + "\x7f", key + "\n\n"};
    for (const std::string& content : damaged) {
        StringToFile(content, keyFile);
        EXPECT_EQ(raisedMessage([] { loadLoginDetails(); }),
                  "(readLoginCipherKey) The key file \"" + keyFile
                      + "\" must hold exactly 76 printable ASCII characters (codes 32 to 126) and nothing else.");
    }
    // A single trailing CRLF or LF is dropped before the length check, so this file reads as the
    // original 76 characters.
    StringToFile(key + "\r\n", keyFile); // a key file written by hand may end with a line end
    EXPECT_EQ(loadLoginDetails(), (TLoginDetails{"alice", "secret"}));
}

// A key supplied by hand may hold any printable ASCII character, blanks at its ends included.
TEST_F(SettingsStore, SuppliedKeyMayHoldBlanks)
{
    // 1 + 74 + 1 = 76 characters; the trailing "\n" is dropped but the blanks are kept, as the
    // decipher with the blank-edged key proves.
    const std::string key = " " + std::string(kLoginCipherKeyLength - 2, 'k') + " ";
    StringToFile(key + "\n", loginCipherKeyFileName());
    saveLoginDetails("alice", "secret");
    EXPECT_EQ(loadLoginDetails(), (TLoginDetails{"alice", "secret"}));
    EXPECT_EQ(decipherLogin(quickLoadIniVar(kMiscSection, "randomizer", ""), key), "alice~secret");
}

// A zero byte (a damaged file) must not hide the entries after it, nor cost them at the next save;
// a temporary file left by a writer that was killed goes at the next save, the user's own copies
// of the file stay.
TEST_F(SettingsStore, DamagedFileKeepsEveryEntryAndLeftoversAreRemoved)
{
    // 7 + 23 + 4 + 22 + 16 + 8 = 80 bytes, passed explicitly so the zeros do not end the string;
    // the assertion checks the whole literal was taken.
    const std::string damaged("[MISC]\ntxtSourceTag1=robotics\n\0\0\0\ntxtSourceTag2=gar\0den\n"
                              "[frmMainSorrel]\nTop=152\n",
                              80);
    ASSERT_EQ(damaged.back(), '\n');
    StringToFile(damaged, IniFileName(""));
    const std::string leftover = IniFileName("") + std::string(kTemporaryInfix) + "aB3xY9";
    // The leftover's name is the settings file's name, the temporary infix and a suffix; the two
    // copies share the prefix but not the infix.
    const std::string copies[] = {IniFileName("") + ".backup", IniFileName("") + ".2024ok"};
    for (const std::string& path : {leftover, copies[0], copies[1]}) {
        StringToFile("[MISC]\n", path);
        // All three are dated an hour back; only the one with the temporary infix is expected to
        // go.
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }

    // A value is cut at a zero byte within it ("gar\0den" reads "gar"), but the lines after the
    // zeros are still read.
    EXPECT_EQ(loadQueryTag("txtSourceTag2"), "gar");
    saveNestedTagsDelimiter("-");
    // After the rewrite the entries on both sides of the zero bytes and in the later section are
    // all still there.
    EXPECT_EQ(loadQueryTag("txtSourceTag1"), "robotics");
    EXPECT_EQ(loadQueryTag("txtSourceTag2"), "gar");
    EXPECT_EQ(quickLoadIniVar_integer(kMainFormSection, "Top", 0), 152);
    EXPECT_EQ(loadNestedTagsDelimiter(), "-");
    EXPECT_FALSE(fs::exists(leftover));
    for (const std::string& path : copies)
        EXPECT_EQ(loadStringFromFile(path), "[MISC]\n") << path;
}

// The library keeps comments before a section or key by itself; those after the last entry are
// written back too, and stay put through further saves.
TEST_F(SettingsStore, CommentsSurviveSaves)
{
    const struct
    {
        std::string before;
        std::string after;
    } cases[] = {
        {"[MISC]\na=1\n; kept\n", "[MISC]\na=1\ntxtNestedTagsDelimiter=-\n; kept\n"},
        {"[MISC]\na=1\n\n;one\n\n  # two\r\n; three",
         "[MISC]\na=1\ntxtNestedTagsDelimiter=-\n;one\n\n  # two\r\n; three"},
        {"; head\n[MISC]\n; before a\na=1\n; tail\n",
         "; head\n\n\n[MISC]\n\n; before a\na=1\ntxtNestedTagsDelimiter=-\n; tail\n"},
        {"[S]\nb=2\n; between\n[MISC]\na=1\n", "[S]\nb=2\n\n\n; between\n[MISC]\na=1\ntxtNestedTagsDelimiter=-\n"},
        {"; only a comment\n", "; only a comment\n\n\n[MISC]\ntxtNestedTagsDelimiter=-\n"},
    };
    // The same expected text after a second save shows the rewrite is stable. In the cases, a new
    // key goes after the section's last entry and before trailing comments; blank lines right
    // after the last entry are dropped, a CRLF and a missing final line end are kept, and blank
    // lines are added before a section header that follows other text.
    for (const auto& c : cases) {
        StringToFile(c.before, IniFileName(""));
        saveNestedTagsDelimiter("-");
        EXPECT_EQ(iniText(), c.after) << c.before;
        saveNestedTagsDelimiter("-");
        EXPECT_EQ(iniText(), c.after) << c.before;
    }
}

// Settings kept in a dotfiles folder behind a link: the link stays a link.
TEST_F(SettingsStore, LinkedSettingsFileStaysALink)
{
    const std::string dotfiles = m_appData.path() + "/dotfiles";
    fs::create_directories(dotfiles);
    StringToFile("[MISC]\ntxtSourceTag1=robotics\n", dotfiles + "/brindle.ini");
    fs::create_symlink(dotfiles + "/brindle.ini", IniFileName(""));
    saveNestedTagsDelimiter("-");
    // The save writes through the link into its target instead of replacing the link with a file.
    EXPECT_TRUE(fs::is_symlink(IniFileName("")));
    EXPECT_EQ(loadStringFromFile(dotfiles + "/brindle.ini"),
              "[MISC]\ntxtSourceTag1=robotics\ntxtNestedTagsDelimiter=-\n");
    EXPECT_EQ(loadQueryTag("txtSourceTag1"), "robotics");
}

TEST_F(SettingsStore, MakersOfTheKeyAtOnceAgreeOnOne)
{
    // Twenty rounds of four threads making the same new key file at once, to give the race many
    // chances to show.
    for (int round = 0; round < 20; ++round) {
        const std::string keyFile = GetBaseDirectory("") + "race" + std::to_string(round) + ".key";
        std::string keys[4];
        std::vector<std::thread> threads;
        for (std::string& key : keys)
            threads.emplace_back([&key, &keyFile] { key = obtainLoginCipherKey(keyFile); });
        for (std::thread& thread : threads)
            thread.join();
        for (const std::string& key : keys)
            EXPECT_EQ(key, keys[0]);
        // All four callers return the key that ended in the file, so no thread kept a key another
        // thread overwrote.
        EXPECT_EQ(loadStringFromFile(keyFile), keys[0]);
    }
    // Exactly the 20 key files: no settings file was written and no temporary file was left.
    EXPECT_EQ(std::distance(fs::directory_iterator(GetBaseDirectory("")), fs::directory_iterator()), 20);
}

TEST_F(SettingsStore, FailedWritesNameTheFileAndLeaveTheOldOne)
{
    quickSaveIniVar(kMiscSection, "txtSourceTag1", "robotics");
    const std::string before = iniText();
    {
        // FileSizeLimit caps the size a write may reach, 10 bytes above the current file, so the
        // 100-byte value cannot fit; "File too large" is the system's text for that error.
        FileSizeLimit limit(before.size() + 10);
        EXPECT_EQ(raisedMessage([] { quickSaveIniVar(kMiscSection, "txtSourceTag2", std::string(100, 'x')); }),
                  "(TIniFile.writeString) Cannot write the file \"" + IniFileName("") + "\": File too large");
    }
    EXPECT_EQ(iniText(), before);
    // Only the settings file remains: the failed write left no temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(GetBaseDirectory("")), fs::directory_iterator()), 1);

    // A folder where the file should be: it reads as defaults but is never replaced.
    fs::remove(IniFileName(""));
    // A folder with something in it sits at the settings file's path.
    fs::create_directories(IniFileName("") + "/inside");
    EXPECT_EQ(raisedMessage([] { saveNestedTagsDelimiter("-"); }),
              "(TIniFile.writeString) Cannot read the INI file \"" + IniFileName("")
                  + "\" to change it; it was left as it is: Is a directory");
    EXPECT_TRUE(fs::is_directory(IniFileName("") + "/inside"));

    // A file where the base folder should be.
    fs::remove_all(GetBaseDirectory(""));
    // Stripping the trailing "/" gives the program folder's path, where a plain file now stands;
    // the error names that folder without the slash.
    StringToFile("not a folder", GetBaseDirectory("").substr(0, GetBaseDirectory("").size() - 1));
    EXPECT_EQ(raisedMessage([] { saveNestedTagsDelimiter("-"); }),
              "(TIniFile.writeString) Cannot create the folder \"" + m_appData.path() + "/CorvanexInc/"
                  + GetModulePrimaryFileName() + "\": Not a directory");
}

// Writers of different keys at once: every reader sees a whole file, and no writer's value is
// lost to another writer's rewrite of what it had read before.
TEST_F(SettingsStore, ConcurrentSavesKeepTheFileWholeAndEveryWrite)
{
    quickSaveIniVar(kMiscSection, "Seed", "kept");
    constexpr int kWrites = 100;
    // The reader spins while writing is true; the writers' joins happen before it is cleared, so
    // the reader overlaps every write.
    std::atomic<bool> writing = true;
    std::atomic<int> tornReads = 0;
    std::atomic<int> lostWrites = 0;
    std::thread reader([&] {
        while (writing)
            if (quickLoadIniVar(kMiscSection, "Seed", "") != "kept")
                ++tornReads;
    });
    std::vector<std::thread> writers;
    for (const char* key : {"First", "Second", "Third"})
        writers.emplace_back([key, &lostWrites] {
            for (int i = 1; i <= kWrites; ++i) {
                quickSaveIniVar(kMiscSection, key, std::to_string(i));
                // Each writer reads its own key right after writing it; another writer rewriting
                // the file from an older read would lose it.
                if (quickLoadIniVar(kMiscSection, key, "") != std::to_string(i))
                    ++lostWrites;
            }
        });
    for (std::thread& writer : writers)
        writer.join();
    writing = false;
    reader.join();

    EXPECT_EQ(tornReads, 0);
    EXPECT_EQ(lostWrites, 0);
    for (const char* key : {"First", "Second", "Third"})
        EXPECT_EQ(quickLoadIniVar(kMiscSection, key, ""), std::to_string(kWrites));
}

} // namespace
} // namespace brindle
