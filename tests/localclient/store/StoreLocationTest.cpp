// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "EnexBuilder.h"
#include "FreshAppDataFolder.h"
#include "HostileFiles.h"
#include "common/FileIO.h"
#include "localclient/store/NotesStore.h"
#include "localclient/store/StoreLocation.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;

// A store at the old place, in the config folder, with the account "alice", one notebook and
// "alice" as the current account.
class StoreLocationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TNotesStore store(m_old);
        store.addAccount("alice", "pw");
        const std::string enex = m_home.path() + "/Trips.enex";
        StringToFile(enexDocument({TTestNote("Rome", {"Travel"}), TTestNote("Kyoto", {"Japan"})}), enex);
        store.importEnex("alice", enex);
        store.setCurrentAccount("alice");
    }

    static void expectWholeStore(const std::string& path)
    {
        TNotesStore store(path, TNotesStore::TOpenMode::MustExist);
        EXPECT_EQ(store.tagNames("alice"), (std::vector<std::string>{"Travel", "Japan"}));
        EXPECT_EQ(store.findNotes("alice", {}).size(), 2U);
        EXPECT_EQ(store.currentAccount(), "alice");
    }

    FreshAppDataFolder m_home;
    std::string m_old = m_home.path() + "/CorvanexInc/notes/notes.sqlite";
    std::string m_new = m_home.dataPath() + "/CorvanexInc/notes/notes.sqlite";
};

TEST_F(StoreLocationTest, OldStoreMovesToTheDataFolderWhole)
{
    ASSERT_EQ(oldNotesStorePath(), m_old);
    const TStorePlace place = findNotesStore();
    EXPECT_EQ(place.path, m_new);
    EXPECT_EQ(place.notice,
              "The notes store has moved from \"" + m_old + "\" to \"" + m_new + "\", the folder for data.");
    EXPECT_FALSE(fs::exists(m_old));
    EXPECT_FALSE(fs::exists(m_old + "-current-account"));
    EXPECT_EQ(fs::status(m_new).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    expectWholeStore(m_new);

    // Found at the new place from now on, without a word.
    const TStorePlace again = findNotesStore();
    EXPECT_EQ(again.path, m_new);
    EXPECT_EQ(again.notice, "");
}

// Whatever keeps the store from moving, the old place stays in use, whole, and the notice says
// so; the next call tries again.
TEST_F(StoreLocationTest, StoreThatCannotMoveStaysInUse)
{
    {
        TNotesStore inUse(m_old);
        const TStorePlace place = findNotesStore();
        EXPECT_EQ(place.path, m_old);
        EXPECT_EQ(place.notice,
                  "The notes store stays at \"" + m_old + "\" for now: it could not be moved to \"" + m_new
                      + "\" (another program has the notes store open). Nothing was lost; the move is tried again at "
                        "the next start.");
        EXPECT_FALSE(fs::exists(m_new));
    }
    // A file where the data folder's maker folder should be: no folder can be made there.
    StringToFile("", m_home.dataPath() + "/CorvanexInc");
    const TStorePlace place = findNotesStore();
    EXPECT_EQ(place.path, m_old);
    EXPECT_NE(place.notice.find("Cannot create the folder \"" + m_home.dataPath() + "/CorvanexInc\": Not a directory"),
              std::string::npos)
        << place.notice;
    expectWholeStore(m_old);

    fs::remove(m_home.dataPath() + "/CorvanexInc");
    EXPECT_EQ(findNotesStore().path, m_new);
    expectWholeStore(m_new);
}

// A named pipe at the old place, as the store or as its current account, would hold every
// command in the move; it is refused at once and the old place stays.
TEST_F(StoreLocationTest, PipesAtTheOldPlaceAreNotWaitedFor)
{
    const struct
    {
        std::string pipe;
        std::string kind;
    } cases[] = {
        {m_old + "-current-account", "a file"},
        {m_old, "a notes store"},
    };
    for (const auto& c : cases) {
        fs::remove(c.pipe);
        ASSERT_EQ(::mkfifo(c.pipe.c_str(), 0600), 0);
        TStorePlace place;
        EXPECT_EQ(raisedWithoutWaiting([&] { place = findNotesStore(); }, c.pipe), "") << c.pipe;
        EXPECT_EQ(place.path, m_old);
        EXPECT_EQ(place.notice,
                  "The notes store stays at \"" + m_old + "\" for now: it could not be moved to \"" + m_new + "\" (\""
                      + c.pipe + "\" is a named pipe, a device or a socket, not " + c.kind
                      + "). Nothing was lost; the move is tried again at the next start.");
        EXPECT_FALSE(fs::exists(m_new));
    }
}

TEST_F(StoreLocationTest, StoreAtTheNewPlaceWinsAndOldOneIsLeftAlone)
{
    TNotesStore(m_new).addAccount("bob", "pw");
    EXPECT_EQ(findNotesStore().path, m_new);
    expectWholeStore(m_old);
}

TEST(StoreLocation, DataFolderFollowsTheXdgRules)
{
    const FreshAppDataFolder home;
    const ScopedEnvironmentVariable userHome("HOME", "/home/u");
    const struct
    {
        std::optional<std::string> dataHome;
        std::string path;
    } cases[] = {
        {"/data", "/data/CorvanexInc/notes/notes.sqlite"},
        {"relative/data", "/home/u/.local/share/CorvanexInc/notes/notes.sqlite"},
        {"", "/home/u/.local/share/CorvanexInc/notes/notes.sqlite"},
    };
    for (const auto& c : cases) {
        const ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", *c.dataHome);
        EXPECT_EQ(notesStoreDataPath(), c.path) << *c.dataHome;
    }
    // No store anywhere: nothing is created and nothing is said.
    const ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", home.dataPath());
    EXPECT_EQ(findNotesStore().path, home.dataPath() + "/CorvanexInc/notes/notes.sqlite");
    EXPECT_FALSE(fs::exists(home.dataPath() + "/CorvanexInc"));
}

} // namespace
} // namespace brindle
