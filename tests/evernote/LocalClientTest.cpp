// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>
#include <sodium.h>
#include <sqlite3.h>

#include "EnexBuilder.h"
#include "FreshAppDataFolder.h"
#include "RaisedMessage.h"
#include "common/AppPathsIni.h"
#include "common/FileIO.h"
#include "evernote/Evernote.h"
#include "evernote/LocalClientAutomation.h"
#include "localclient/store/NotesClientGuidance.h"
#include "localclient/store/NotesStore.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;

// The Linux side of the seams for real: App Paths in the user's AppPaths.ini and the local
// client's store, under a private XDG_CONFIG_HOME and XDG_DATA_HOME.
class LocalClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_home.path() + "/bin");
        StringToFile("", m_tool);
        StringToFile("", m_client);
    }

    void install()
    {
        TAppPathsIni().registerProgram("ENScript.exe", m_tool);
        TAppPathsIni().registerProgram("Evernote.exe", m_client);
    }

    // An account "demo" whose notebook "Trips" carries the tags in this order.
    void addDemoAccount()
    {
        TNotesStore store(TNotesStore::defaultPath());
        store.addAccount("demo", "s3cret pass");
        const std::string enex = m_home.path() + "/Trips.enex";
        StringToFile(enexDocument({TTestNote("Rome", {"Travel", "Per-italy"}).withContent("x"),
                                   TTestNote("Kyoto", {"travel", "Caf\xC3\xA9 \"quoted\""})
                                       .withContent("y")
                                       .withCreated("20240102T000000Z")}),
                     enex);
        store.importEnex("demo", enex);
    }

    FreshAppDataFolder m_home;
    std::string m_tool = m_home.path() + "/bin/brindle-notes";
    std::string m_client = m_home.path() + "/client";
};

// Without an App Paths entry the client is the brindle-notes that came with the program: beside
// it once installed, at its place in the build folder else. An entry wins, even one naming a
// client that is gone; an App Paths file that others may write is refused, never passed over.
// With no client at all the message says where it looked and what to do, in Linux terms.
TEST_F(LocalClientTest, TheClientIsTheRegisteredOneElseTheOneThatCameWithTheProgram)
{
    const ScopedEnvironmentVariable noSystemFiles("XDG_CONFIG_DIRS", m_home.path() + "/system");
    const std::string installed = m_home.path() + "/usr/bin";
    const std::string built = m_home.path() + "/build/src/app";
    const std::string builtClient = m_home.path() + "/build/src/localclient/program/brindle-notes";
    const std::string userFile = TAppPathsIni::defaultFiles().front();
    const auto program = [](const std::string& path, fs::perms mode) {
        fs::create_directories(fs::path(path).parent_path());
        StringToFile("#!/bin/sh\n", path);
        fs::permissions(path, mode);
    };
    const fs::perms executable = fs::perms::owner_all;
    struct Case
    {
        std::string name;
        std::function<void()> arrange;
        std::string programFolder;
        std::string expected; // the client's path, or the start of the message
    };
    const std::string notFound = "(TLinuxEvernotePlatform.readAppPath) No notes client was found: brindle-notes is "
                                 "not installed beside this program (at \""
        + installed + "/brindle-notes\" or \"" + installed
        + "/../localclient/program/brindle-notes\") and no App Paths file (\"" + userFile + "\" or \"" + m_home.path()
        + "/system/CorvanexInc/AppPaths.ini\") names one. Install Brindle's package, which brings brindle-notes, "
          "or run \"brindle-notes register\" with the brindle-notes you use.";
    const Case cases[] = {
        {"nothing at all", [] {}, installed, notFound},
        {"installed beside", [&] { program(installed + "/brindle-notes", executable); }, installed,
         installed + "/brindle-notes"},
        {"a file that is no program", [&] { program(installed + "/brindle-notes", fs::perms::owner_read); }, installed,
         notFound},
        {"in the build folder",
         [&] {
             fs::create_directories(built);
             program(builtClient, executable);
         },
         built, builtClient},
        {"registered wins", [&] { program(installed + "/brindle-notes", executable), install(); }, installed, m_tool},
        {"registered but gone",
         [&] {
             program(installed + "/brindle-notes", executable);
             TAppPathsIni().registerProgram("ENScript.exe", m_home.path() + "/gone");
         },
         installed,
         "(TLinuxEvernotePlatform.readAppPath) App Paths (\"" + userFile + "\" or \"" + m_home.path()
             + "/system/CorvanexInc/AppPaths.ini\") name the notes client \"" + m_home.path()
             + "/gone\", which is not there or is no program. Install Brindle's package"},
        {"App Paths others may write",
         [&] {
             program(installed + "/brindle-notes", executable);
             install();
             fs::permissions(userFile, fs::perms::group_write, fs::perm_options::add);
         },
         installed, "(TAppPathsIni) \"" + userFile + "\" is not used: users other than its owner may change it"},
    };
    for (const Case& c : cases) {
        fs::remove_all(m_home.path() + "/usr");
        fs::remove_all(m_home.path() + "/build");
        fs::remove(userFile);
        c.arrange();
        std::string found;
        const std::string message = raisedMessage<EEvernoteNotFound>(
            [&] { found = TEvernoteWindowsAPI(createLocalClientAccess(c.programFolder)).enscriptExePath(); });
        if (message.empty())
            EXPECT_EQ(found, c.expected) << c.name;
        else
            EXPECT_EQ(message.substr(0, c.expected.size()), c.expected) << c.name;
    }
}

TEST_F(LocalClientTest, LoginListsTheAccountsTagsAndMakesItCurrent)
{
    install();
    addDemoAccount();
    TNotesStore(TNotesStore::defaultPath()).addAccount("other", "pw");

    TEvernoteWindowsAPI api(createPlatformEvernoteAccess());
    EXPECT_EQ(api.enscriptExePath(), m_tool);
    EXPECT_EQ(raisedMessage([&] { api.Initialize("nobody", "x"); }), "Invalid user name: nobody");
    EXPECT_EQ(raisedMessage([&] { api.Initialize("demo", "wrong"); }), "Invalid password");
    api.Initialize(" demo ", " s3cret pass ");

    TDynamicStringArray tags;
    api.getTagsSimple(tags);
    EXPECT_EQ(tags, (TDynamicStringArray{"Travel", "Per-italy", "Caf\xC3\xA9 \"quoted\""}));
    TDynamicEvernoteNotebookIntfArray notebooks;
    api.getNotebooks(10, notebooks);
    EXPECT_EQ(notebookIntfArrayToStringArray(notebooks), TDynamicStringArray{"Trips"});
    EXPECT_EQ(TNotesStore(TNotesStore::defaultPath()).currentAccount(), "demo");
}

// The search program hands names and passwords over precomposed, and the window asks for a
// tag's notes by its precomposed name: an account made, and tags imported, with decomposed
// accents ("e" and U+0301) still log in and are found, however the user typed them.
TEST_F(LocalClientTest, DecomposedAccentsLogInAndFindTheirNotes)
{
    const std::string decomposedName = "Rene\u0301e";
    {
        TNotesStore store(TNotesStore::defaultPath());
        EXPECT_EQ(store.addAccount(decomposedName, "cafe\u0301 au lait"), "Ren\u00e9e");
        const std::string enex = m_home.path() + "/Trips.enex";
        StringToFile(enexDocument({TTestNote("Rome", {"Cafe\u0301"})}), enex);
        store.importEnex(decomposedName, enex);
    }
    for (const std::u16string_view name : {u"Rene\u0301e", u"Ren\u00e9e"})
        for (const std::u16string_view password : {u"cafe\u0301 au lait", u"caf\u00e9 au lait"}) {
            TLocalClientAutomation client(TNotesStore::defaultPath());
            client.Login(std::u16string(name), std::u16string(password), 0);
            EXPECT_EQ(client.Tags()->Item(1)->Name(), u"Caf\u00e9");
        }
    TNotesStore store(TNotesStore::defaultPath());
    const std::string account = store.currentAccount().value();
    EXPECT_EQ(store.findNotes(account, store.readNoteQuery(account, "tag:\"Caf\u00e9\"")).size(), 1U);

    // An older store hashed the password as it was typed, decomposed: typed so, it still logs in.
    char oldHash[crypto_pwhash_STRBYTES];
    const std::string decomposed = "cafe\u0301";
    ASSERT_EQ(crypto_pwhash_str(oldHash, decomposed.data(), decomposed.size(), crypto_pwhash_OPSLIMIT_MIN,
                                crypto_pwhash_MEMLIMIT_MIN),
              0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(TNotesStore::defaultPath().c_str(), &db), SQLITE_OK);
    const std::string insert
        = "INSERT INTO accounts (name, password_hash) VALUES ('old', '" + std::string(oldHash) + "')";
    EXPECT_EQ(sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    TLocalClientAutomation client(TNotesStore::defaultPath());
    client.Login(u"old", u"cafe\u0301", 0);
}

// A new user's first search finds no store, then a store without accounts: both logins fail
// with the local client's own description of what to do, not the client library's code.
TEST_F(LocalClientTest, FirstLoginsSayHowToBringTheNotesIn)
{
    install();
    const std::string store = m_home.dataPath() + "/CorvanexInc/notes/notes.sqlite";
    ASSERT_EQ(TNotesStore::defaultPath(), store);
    TEvernoteWindowsAPI api(createPlatformEvernoteAccess());
    EXPECT_EQ(raisedMessage([&] { api.Initialize("demo", "pw"); }), missingStoreDescription(store));
    EXPECT_FALSE(std::filesystem::exists(store)) << "a login never creates the store";

    TNotesStore(store, TNotesStore::TOpenMode::CreateIfMissing);
    EXPECT_EQ(raisedMessage([&] { api.Initialize("demo", "pw"); }), noAccountDescription());
    for (const std::string& description : {missingStoreDescription(store), noAccountDescription()})
        for (const char* step : {"brindle-notes add-account NAME", "brindle-notes import NAME FILE.enex", "window"})
            EXPECT_NE(description.find(step), std::string::npos) << description;

    // Once an account exists, another name is a mistyped one, as the client library reports it.
    TNotesStore(store).addAccount("demo", "pw");
    EXPECT_EQ(raisedMessage([&] { api.Initialize("nobody", "pw"); }), "Invalid user name: nobody");
    api.Initialize("demo", "pw");
}

TEST_F(LocalClientTest, StoreFailuresArriveAsAutomationErrors)
{
    const auto failsAsCom = [](const EOleError& e) { EXPECT_EQ(e.errorCode(), kE_FAIL); };
    addDemoAccount();
    TLocalClientAutomation client(TNotesStore::defaultPath());
    EXPECT_EQ(raisedMessage([&] { client.Tags(); }), "(TLocalClientAutomation.Tags) The client is not logged in.");
    client.Login(u"demo", u"s3cret pass", 0);
    const auto tags = client.Tags();
    EXPECT_EQ(tags->Count(), 3);
    EXPECT_EQ(tags->Item(3)->Name(), u"Caf\u00e9 \"quoted\"");
    for (const std::int32_t index : {4, 0})
        EXPECT_EQ(raisedMessage<EOleError>([&] { tags->Item(index); }, failsAsCom),
                  "(TLocalTagCollection.Item) The index " + std::to_string(index) + " is out of range.");
}

} // namespace
} // namespace brindle
