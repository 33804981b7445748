// SPDX-License-Identifier: GPL-3.0-or-later
// The stored login with a real Secret Service (WithSecretService, run by with-secret-service.sh
// inside a private D-Bus session with a fresh GNOME Keyring) and on a desktop without one
// (WithoutSessionBus).
#include "settings/SecretStore.h"
#include "RaisedMessage.h"
#include "settings/SettingsStore.h"

#include "FreshAppDataFolder.h"
#include "TempFolder.h"
#include "common/AppFolders.h"
#include "common/FileIO.h"
#include "settings/LoginCipher.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace brindle {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
namespace fs = std::filesystem;

// Every file under the settings folder, whole.
std::vector<std::pair<std::string, std::string>> settingsFolderFiles()
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::recursive_directory_iterator(GetBaseDirectory("")))
        if (entry.is_regular_file())
            files.emplace_back(entry.path().string(), loadStringFromFile(entry.path().string()));
    return files;
}

// The forms in which a file could give the password back: as it is, and enciphered the old way
// (raw, as the settings file holds it, and in hexadecimal) with the key file's key, if there is one.
std::vector<std::string> revealingForms(const std::string& userName, const std::string& password)
{
    std::vector<std::string> forms = {password};
    if (const std::optional<std::string> key = readLoginCipherKey(loginCipherKeyFileName())) {
        const std::string cipherText = encipherLogin(userName + "~" + password, *key);
        forms.push_back(cipherText);
        forms.push_back(hexOfBytes(cipherText));
    }
    return forms;
}

void expectNoFileGivesThePasswordBack(const std::string& userName, const std::string& password)
{
    const std::vector<std::string> forms = revealingForms(userName, password);
    for (const auto& [path, content] : settingsFolderFiles())
        for (const std::string& form : forms)
            EXPECT_EQ(content.find(form), std::string::npos) << path << " holds the password";
}

std::string ini(std::string_view key)
{
    return quickLoadIniVar(kMiscSection, std::string(key), "<none>");
}

// The login as the program stored it before the secret store: enciphered with the key file's key.
void storeTheOldWay(const std::string& userName, const std::string& password)
{
    const std::string key = obtainLoginCipherKey(loginCipherKeyFileName());
    quickSaveIniVar(kMiscSection, std::string(kLoginKey), loginIniValue(encipherLogin(userName + "~" + password, key)));
}

class WithSecretService : public ::testing::Test
{
protected:
    void SetUp() override { fs::create_directories(GetBaseDirectory("")); }

    FreshAppDataFolder m_appData;
};

TEST_F(WithSecretService, SavedPasswordIsInTheStoreAndNoSettingsFileGivesItBack)
{
    // A user name of several words and a password with the separator, a blank and non-ASCII text.
    const TLoginDetails login{"Alice Liddell", "pa~ss w\xC3\xB6rd"};
    const TLoginSaveOutcome saved = saveLoginDetails(login.userName, login.password);
    ASSERT_TRUE(saved.inSecretStore) << saved.weakStorageNotice;
    EXPECT_EQ(saved.weakStorageNotice, "");
    EXPECT_EQ(loadLoginDetails(), login);
    EXPECT_EQ(ini(kLoginUserNameKey), login.userName);
    EXPECT_EQ(ini(kLoginPasswordStoreKey), "secret-service");
    EXPECT_EQ(ini(kLoginKey), "<none>");
    EXPECT_EQ(lookupSecret({IniFileName(""), login.userName}, ""), login.password);
    expectNoFileGivesThePasswordBack(login.userName, login.password);

    // Each settings file has its own entry: another folder's file sees none.
    EXPECT_EQ(lookupSecret({IniFileName("") + ".elsewhere", login.userName}, ""), std::nullopt);
}

TEST_F(WithSecretService, OldEncipheredLoginIsReadAndMovedToTheStoreAtTheNextSave)
{
    storeTheOldWay("alice", "old secret");
    const std::vector<std::string> oldForms = revealingForms("alice", "old secret");
    EXPECT_EQ(loadLoginDetails(), (TLoginDetails{"alice", "old secret"}));
    EXPECT_NE(ini(kLoginKey), "<none>") << "reading moves nothing";

    ASSERT_TRUE(saveLoginDetails("alice", "old secret").inSecretStore);
    EXPECT_EQ(ini(kLoginKey), "<none>");
    EXPECT_EQ(loadLoginDetails(), (TLoginDetails{"alice", "old secret"}));
    for (const auto& [path, content] : settingsFolderFiles())
        for (const std::string& form : oldForms)
            EXPECT_EQ(content.find(form), std::string::npos) << path << " still holds the old login";
}

TEST_F(WithSecretService, ANewUserNameRemovesThePreviousPasswordAndAMissingEntryReadsAsNoPassword)
{
    ASSERT_TRUE(saveLoginDetails("alice", "first").inSecretStore);
    ASSERT_TRUE(saveLoginDetails("bob", "second").inSecretStore);
    EXPECT_EQ(lookupSecret({IniFileName(""), "alice"}, ""), std::nullopt);
    EXPECT_EQ(loadLoginDetails(), (TLoginDetails{"bob", "second"}));

    // Removed from the keyring by the user: the user name stays and the password is asked for again.
    clearSecret({IniFileName(""), "bob"});
    EXPECT_EQ(loadLoginDetails(), (TLoginDetails{"bob", ""}));
}

TEST_F(WithSecretService, TextTheBusCannotCarryIsStoredWeaklyAndSaysWhy)
{
    const TLoginSaveOutcome saved = saveLoginDetails("alice", "latin-1 \xE9t\xE9");
    EXPECT_FALSE(saved.inSecretStore);
    EXPECT_THAT(saved.weakStorageNotice, HasSubstr("UTF-8"));
    EXPECT_EQ(loadLoginDetails(), (TLoginDetails{"alice", "latin-1 \xE9t\xE9"}));
}

bool isLibsecretLoaded()
{
    return loadStringFromFile("/proc/self/maps").find("libsecret-1.so") != std::string::npos;
}

// Without a secret store the login is enciphered as before, and the outcome says it is weak and
// why. Without any bus address libsecret is not even loaded, and nothing is launched: the cases
// run in this order in one process, before anything else loads the library.
TEST(WithoutSessionBus, LoginIsStoredWeaklyAsBeforeAndSaysWhy)
{
    FreshAppDataFolder appData;
    TempFolder runtimeFolder; // holds no bus socket
    ScopedEnvironmentVariable runtime("XDG_RUNTIME_DIR", runtimeFolder.path());
    struct Case
    {
        const char* busAddress; // nullptr: not set
        const char* why;
        bool libsecretLoaded;
        const char* lookupError;
    };
    const Case cases[] = {
        {nullptr, "no D-Bus session bus runs", false, "which cannot be reached: no D-Bus session bus runs"},
        {"", "no D-Bus session bus runs", false, "which cannot be reached: no D-Bus session bus runs"},
        {"autolaunch:", "asks for a bus to be launched", false, "which cannot be reached: the session bus address"},
        {"unix:path=/nonexistent/brindle-no-bus", "did not take the password", true,
         "The Secret Service did not give the stored login's password: "},
    };
    for (const Case& c : cases) {
        std::optional<ScopedEnvironmentVariable> bus;
        if (c.busAddress != nullptr)
            bus.emplace("DBUS_SESSION_BUS_ADDRESS", c.busAddress);
        else
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        fs::remove_all(GetBaseDirectory(""));

        const TLoginSaveOutcome saved = saveLoginDetails("alice", "s3cret");
        EXPECT_FALSE(saved.inSecretStore);
        EXPECT_THAT(saved.weakStorageNotice, StartsWith("The login is stored only weakly enciphered"));
        EXPECT_THAT(saved.weakStorageNotice, HasSubstr(c.why));
        EXPECT_EQ(loadLoginDetails(), (TLoginDetails{"alice", "s3cret"}));
        EXPECT_EQ(decipherLogin(ini(kLoginKey), *readLoginCipherKey(loginCipherKeyFileName())), "alice~s3cret");
        EXPECT_EQ(ini(kLoginPasswordStoreKey), "<none>");
        EXPECT_EQ(isLibsecretLoaded(), c.libsecretLoaded) << (c.busAddress ? c.busAddress : "unset");

        // A login kept in the store cannot be read without it: that is said, not taken for none.
        quickSaveIniVar(kMiscSection, std::string(kLoginPasswordStoreKey), "secret-service");
        const std::string lookupError = raisedMessage([] { loadLoginDetails(); });
        EXPECT_THAT(lookupError, StartsWith("(lookupSecret) "));
        EXPECT_THAT(lookupError, HasSubstr(c.lookupError));
        // Saving again while weak removes the marker, so the enciphered login is the one read.
        EXPECT_FALSE(saveLoginDetails("alice", "s3cret").inSecretStore);
        EXPECT_EQ(loadLoginDetails(), (TLoginDetails{"alice", "s3cret"}));
    }
}

} // namespace
} // namespace brindle
