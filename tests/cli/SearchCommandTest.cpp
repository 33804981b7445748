// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "LocalClientFixture.h"
#include "common/AppFolders.h"
#include "settings/LoginCipher.h"
#include "settings/SettingsStore.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kTags
    = {"Robotics club", "robot arm", "Per-robotics", "garden", "Proj-robot", "ROBOTICS", "Garden tools"};

class SearchCommandTest : public LocalClientFixture
{
protected:
    std::string tagFile()
    {
        std::string text;
        for (const std::string& tag : kTags)
            text += tag + "\n";
        const std::string path = m_home.path() + "/tags.txt";
        StringToFile(text, path);
        return path;
    }
    std::string report(const std::string& name) const { return m_home.path() + "/" + name; }
};

// The search through the notes client ranks exactly what the tag-file search ranks, and leaves
// the settings as the window would find them.
TEST_F(SearchCommandTest, RanksTheClientsTagsAndSavesTheSettings)
{
    installClient(kTags);
    const TCliRun viaClient = run(
        {"search", "--user", " demo ", "--password-stdin", "--report", report("a.txt"), "robotics ", "", "garden"},
        "demo pw\n");
    ASSERT_EQ(viaClient.exitCode, 0) << viaClient.err;
    // The tests reach no secret store: one line says the login is weakly kept.
    EXPECT_THAT(viaClient.err, ::testing::MatchesRegex("brindle: The login is stored only weakly enciphered[^\n]*\n"));
    const TCliRun viaFile
        = run({"search", "--tags-file", tagFile(), "--report", report("b.txt"), "robotics ", "", "garden"});
    EXPECT_EQ(viaClient.out, viaFile.out);
    EXPECT_NE(viaClient.out.find("81\tRobotics club\n"), std::string::npos) << viaClient.out;
    EXPECT_EQ(loadStringFromFile(report("a.txt")), loadStringFromFile(report("b.txt")));

    EXPECT_EQ(loadQueryTag("txtSourceTag1"), "robotics ");
    EXPECT_EQ(loadQueryTag("txtSourceTag2"), "");
    EXPECT_EQ(loadQueryTag("txtSourceTag3"), "garden");
    const TLoginDetails stored = loadLoginDetails();
    EXPECT_EQ(stored.userName, "demo");
    EXPECT_EQ(stored.password, "demo pw");
    EXPECT_EQ(loadStringFromFile(IniFileName("")).find("demo pw"), std::string::npos) << "stored enciphered";
    for (const std::string& secret : {IniFileName(""), loginCipherKeyFileName()})
        EXPECT_EQ(fs::status(secret).permissions(), fs::perms::owner_read | fs::perms::owner_write) << secret;

    // Without --user the stored login serves; the default report lands in the scores folder.
    const TCliRun again = run({"search", "--delimiter", "-", "Per-robotics"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.out, "100\tPer-robotics\n");
    EXPECT_EQ(loadNestedTagsDelimiter(), "-");
    EXPECT_TRUE(fs::exists(getAppDataDir_local("scores", "") + "SoftTags.txt"));
}

TEST_F(SearchCommandTest, MessageBoxesAndLoginFailures)
{
    installClient(kTags);
    const TCliRun noLogin = run({"search", "robotics"});
    EXPECT_EQ(noLogin.exitCode, 2);
    EXPECT_EQ(noLogin.err, "Please enter your Evernote login details.  User name is currently empty.\n");

    const TCliRun noTerms = run({"search", "--user", "demo", "--password-stdin", " ", ""}, "demo pw\n");
    EXPECT_EQ(noTerms.exitCode, 2);
    EXPECT_EQ(noTerms.err, "Please enter at least one tag to search for.\n");
    EXPECT_FALSE(fs::exists(IniFileName(""))) << "nothing is saved before the input checks pass";

    const TCliRun tooLong = run({"search", "--user", "demo", "--password-stdin", std::string(1001, 'x')}, "demo pw\n");
    EXPECT_EQ(tooLong.exitCode, 2);
    EXPECT_EQ(tooLong.err,
              "A search term is 1001 characters long; a search term may hold at most 1000 characters. Please shorten "
              "it.\n");
    EXPECT_FALSE(fs::exists(IniFileName(""))) << "nothing is saved before the input checks pass";

    const TCliRun refused = run({"search", "--user", "demo", "--password-stdin", "robotics"}, "wrong\n");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "brindle: Invalid password\n");
    EXPECT_EQ(loadQueryTag("txtSourceTag1"), "robotics") << "the terms are saved before the login";
    EXPECT_EQ(loadLoginDetails().userName, "") << "a refused login is not stored";
}

// Some systems export accented letters decomposed (a letter, then a combining accent); the
// client's tag names arrive precomposed, so they match the same words typed precomposed.
TEST_F(SearchCommandTest, DecomposedTagsMatchPrecomposedTerms)
{
    installClient({"Cafe\xCC\x81 cre\xCC\x80me", "garden"});
    const TCliRun found
        = run({"search", "--user", "demo", "--password-stdin", "--report", report("r.txt"), "Caf\xC3\xA9 cr\xC3\xA8me"},
              "demo pw\n");
    EXPECT_EQ(found.exitCode, 0) << found.err;
    EXPECT_EQ(found.out, "100\tCaf\xC3\xA9 cr\xC3\xA8me\n");
}

// A tag-file search needs no login, so a stored login it cannot read does not stop it.
TEST_F(SearchCommandTest, TagFileSearchLeavesTheStoredLoginAlone)
{
    saveLoginDetails("demo", "demo pw");
    fs::remove(loginCipherKeyFileName());
    const TCliRun viaFile = run({"search", "--tags-file", tagFile(), "--report", report("r.txt"), "Per-robotics"});
    EXPECT_EQ(viaFile.exitCode, 0) << viaFile.err;
    EXPECT_EQ(viaFile.out.substr(0, 17), "100\tPer-robotics\n");
}

} // namespace
} // namespace brindle
