// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FreshAppDataFolder.h"
#include "HostileFiles.h"
#include "NotesTestSupport.h"
#include "common/AppFolders.h"
#include "common/BrindleError.h"
#include "common/FileIO.h"
#include "localclient/store/PasswordHash.h"

namespace brindle::notestest {
namespace {

using ::testing::ElementsAre;

// Returns the mode's permission bits together with the setuid, setgid and sticky bits. If stat
// fails, the check fails and 0 comes back from the zeroed struct.
unsigned permissionsOf(const std::string& path)
{
    struct stat info = {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// A second program's connection, straight through SQLite.
class TRawConnection
{
public:
    // sqlite3_open creates a missing file, which is how the foreign database below is made.
    explicit TRawConnection(const std::string& path) { EXPECT_EQ(sqlite3_open(path.c_str(), &m_db), SQLITE_OK); }
    ~TRawConnection() { sqlite3_close(m_db); }
    TRawConnection(const TRawConnection&) = delete;
    TRawConnection& operator=(const TRawConnection&) = delete;

    // ASSERT_EQ here returns from exec only, not from the calling test, but the failure is still
    // recorded.
    void exec(const char* sql) { ASSERT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

private:
    sqlite3* m_db = nullptr;
};

// The fixture account "alice" has the password "correct horse". checkLogin trims nothing, so a
// trailing blank is a wrong password, and names are compared case-sensitively.
TEST_F(NotesStoreTest, AccountsCheckTheirPasswordsAndRefuseDuplicatesAndBlanks)
{
    EXPECT_EQ(m_store->checkLogin("alice", "correct horse"), TLoginCheck::Accepted);
    EXPECT_EQ(m_store->checkLogin("alice", "correct horse "), TLoginCheck::WrongPassword);
    EXPECT_EQ(m_store->checkLogin("alice", ""), TLoginCheck::WrongPassword);
    EXPECT_EQ(m_store->checkLogin("Alice", "correct horse"), TLoginCheck::UnknownUser);
    EXPECT_EQ(m_store->checkLogin("bob", "correct horse"), TLoginCheck::UnknownUser);

    EXPECT_EQ(raisedMessage([&] { m_store->addAccount("alice", "other one"); }),
              "(TNotesStore.addAccount) The account \"alice\" exists already.");
    EXPECT_EQ(raisedMessage([&] { m_store->addAccount(" \t", "pw"); }),
              "(TNotesStore.addAccount) Please enter a name for the account.");
    EXPECT_EQ(raisedMessage([&] { m_store->addAccount("bob", "  "); }),
              "(TNotesStore.addAccount) Please enter a password for the account \"bob\".");
    // Refused additions leave the account list unchanged.
    EXPECT_EQ(m_store->accountNames(), std::vector<std::string>{"alice"});

    // Only the hash is kept: the password is in none of the store's files.
    m_store.reset();
    // Every file in the folder is searched, the write-ahead log included.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.path()))
        EXPECT_EQ(loadStringFromFile(entry.path().string()).find("correct horse"), std::string::npos) << entry.path();
}

// What a login drops, the new account drops too; what a saved login cannot hold is refused.
TEST_F(NotesStoreTest, NewAccountsFollowTheLoginsRules)
{
    // addAccount trims blanks and line ends from both the name and the password, and returns the
    // name as stored.
    EXPECT_EQ(m_store->addAccount(" \tbob \r\n", "  two words\t"), "bob");
    EXPECT_EQ(m_store->checkLogin("bob", "two words"), TLoginCheck::Accepted);

    const std::string kTildeReason
        = ", which a saved login uses to keep the name apart from the password; please choose a name without it.";
    const std::string kControlReason = "The account name holds a line break, a tab or another control character, which "
                                       "a saved login cannot hold; please choose a name without them.";
    // DEL (0x7f) counts as a control character, like the line break and the tab.
    const std::vector<std::pair<std::string, std::string>> refusedNames = {
        {" \t", "Please enter a name for the account."},
        {"ann~home", "The account name \"ann~home\" holds a \"~\"" + kTildeReason},
        {"~", "The account name \"~\" holds a \"~\"" + kTildeReason},
        {"two\nlines", kControlReason},
        {"tab\tbed", kControlReason},
        {"del\x7f", kControlReason},
    };
    for (const auto& [name, expected] : refusedNames)
        EXPECT_EQ(raisedMessage([&] { m_store->addAccount(name, "pw"); }), "(TNotesStore.addAccount) " + expected)
            << name;
    EXPECT_EQ(raisedMessage([&] { m_store->addAccount("carol", " \t "); }),
              "(TNotesStore.addAccount) Please enter a password for the account \"carol\".");
    // A refused name or password adds nothing.
    EXPECT_EQ(m_store->accountNames(), (std::vector<std::string>{"alice", "bob"}));
}

// Accounts are made precomposed (NFC), the form the search program logs in with, so either form
// of a name or password with a decomposed accent logs in. An account of an older store keeps the
// name and the password hash as they were typed: the form given still logs in.
TEST_F(NotesStoreTest, DecomposedAccentsInNamesAndPasswordsLogIn)
{
    const std::string composedName = "Ren\u00e9e";
    const std::string decomposedName = "Rene\u0301e";
    const std::string composedPassword = "caf\u00e9";
    const std::string decomposedPassword = "cafe\u0301";
    // The name comes back precomposed. It is listed before "alice" because it starts with a
    // capital.
    EXPECT_EQ(m_store->addAccount(decomposedName, decomposedPassword), composedName);
    EXPECT_THAT(m_store->accountNames(), ElementsAre(composedName, "alice"));

    // A hash of the decomposed password made directly with libsodium at minimum cost, as an older
    // store would hold it, without normalizing.
    char oldHash[crypto_pwhash_STRBYTES];
    ASSERT_EQ(crypto_pwhash_str(oldHash, decomposedPassword.data(), decomposedPassword.size(),
                                crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN),
              0);
    // The temporary connection inserts the old account behind the store's back and closes at the
    // end of the statement.
    TRawConnection(storePath())
        .exec(("INSERT INTO accounts (name, password_hash) VALUES ('old', '" + std::string(oldHash) + "')").c_str());
    const struct
    {
        std::string name;
        std::string password;
        TLoginCheck expected;
    } cases[] = {
        {composedName, composedPassword, TLoginCheck::Accepted},
        {composedName, decomposedPassword, TLoginCheck::Accepted},
        {decomposedName, composedPassword, TLoginCheck::Accepted},
        {decomposedName, decomposedPassword, TLoginCheck::Accepted},
        {composedName, "cafe", TLoginCheck::WrongPassword},
        {"old", decomposedPassword, TLoginCheck::Accepted},
        {"old", composedPassword, TLoginCheck::WrongPassword},
    };
    // New accounts accept either form of name and password. The old account accepts only the form
    // it was hashed from.
    for (const auto& c : cases)
        EXPECT_EQ(m_store->checkLogin(c.name, c.password), c.expected) << c.name << " " << c.password;

    // setCurrentAccount precomposes the name, and currentAccount returns the stored form.
    m_store->setCurrentAccount(decomposedName);
    EXPECT_EQ(m_store->currentAccount(), composedName);
    // The duplicate check runs after precomposing, so the two spellings count as one name.
    EXPECT_EQ(raisedMessage([&] { m_store->addAccount(composedName, "pw"); }),
              "(TNotesStore.addAccount) The account \"" + composedName + "\" exists already.");
}

// Tags a store of the first version holds with decomposed accents are precomposed when a program
// opens it, merged into the tag seen first where the account has both spellings, and then found
// by their precomposed name.
TEST_F(NotesStoreTest, OpeningAnOlderStorePrecomposesItsTags)
{
    import("Old.enex", {TTestNote("one", {"Caf\u00e9", "CAF\u00c9", "Zo\u00eb"}), TTestNote("two", {"Zo\u00eb"})});
    // CAFÉ folds onto the Café tag seen first, so the account has only two tags.
    EXPECT_THAT(m_store->tagNames("alice"), ElementsAre("Caf\u00e9", "Zo\u00eb"));
    // What an older version stored: the names and keys (folded to capitals) decomposed, and a
    // second, precomposed spelling of the first tag on note "one" as well.
    m_store.reset();
    {
        TRawConnection old(storePath());
        old.exec("UPDATE tags SET name = 'Cafe\u0301', fold_key = 'CAFE\u0301' WHERE name = 'Caf\u00e9'");
        old.exec("UPDATE tags SET name = 'Zoe\u0308', fold_key = 'ZOE\u0308' WHERE name = 'Zo\u00eb'");
        // Account id 1 is the fixture's first account. A second, precomposed spelling is added and
        // linked to note "one".
        old.exec("INSERT INTO tags (account_id, name, fold_key) VALUES (1, 'CAF\u00c9', 'CAF\u00c9')");
        old.exec("INSERT INTO note_tags SELECT n.id, t.id FROM notes n, tags t WHERE n.title = 'one' AND t.name = "
                 "'CAF\u00c9'");
        // user_version 1 marks the store as the first version, so the next opening converts it.
        old.exec("PRAGMA user_version = 1");
    }
    m_store = std::make_unique<TNotesStore>(storePath(), TNotesStore::TOpenMode::MustExist);
    // After reopening, the decomposed tags are precomposed and the duplicate spelling has merged
    // into the first.
    EXPECT_THAT(m_store->tagNames("alice"), ElementsAre("Caf\u00e9", "Zo\u00eb"));

    // The lower-case spellings fold onto the existing tags, so the import adds none.
    EXPECT_EQ(import("New.enex", {TTestNote("three", {"caf\u00e9", "zo\u00eb"})}).newTags, 0);
    EXPECT_THAT(titles("tag:Caf\u00e9"), ElementsAre("one", "three"));
    EXPECT_THAT(titles("tag:Zo\u00eb"), ElementsAre("one", "three", "two"));
}

// An unknown name is checked against a stand-in hash, which must cost what a real one costs.
TEST(PasswordHash, UnknownAccountHashCostsWhatARealHashCosts)
{
    // Cuts the hash at its second-to-last '$', keeping the algorithm and cost fields and dropping
    // the salt and the digest. For "$alg$v$cost$salt$digest" it keeps "$alg$v$cost".
    const auto parameters
        = [](const std::string& hash) { return hash.substr(0, hash.rfind('$', hash.rfind('$') - 1)); };
    const std::string real = hashPassword("anything", "test");
    // The same cost parameters and length mean that checking an unknown name takes as long as
    // checking a real one.
    EXPECT_EQ(parameters(unknownAccountHash()), parameters(real));
    EXPECT_EQ(unknownAccountHash().size(), real.size());
    // Not even the empty password matches it.
    EXPECT_FALSE(passwordMatches("", unknownAccountHash()));
}

TEST_F(NotesStoreTest, CurrentAccountIsKeptInTheStoreForOtherPrograms)
{
    EXPECT_EQ(m_store->currentAccount(), std::nullopt);
    m_store->setCurrentAccount("alice");
    // A second store opened on the same path sees the choice, so it lives in the store's files and
    // not in memory.
    EXPECT_EQ(TNotesStore(storePath(), TNotesStore::TOpenMode::MustExist).currentAccount(), "alice");
    EXPECT_EQ(raisedMessage([&] { m_store->setCurrentAccount("bob"); }),
              "(TNotesStore.setCurrentAccount) There is no account \"bob\".");
    EXPECT_EQ(raisedMessage([&] { m_store->tagNames("bob"); }), "(TNotesStore.tagNames) There is no account \"bob\".");
}

// This writer waits 50 ms for the lock and then fails with a message naming the path and the wait.
TEST_F(NotesStoreTest, WriterGivesUpWithAClearMessageWhileAnotherProgramWrites)
{
    const std::string enex = writeEnex("Work.enex", enexDocument({TTestNote("first", {"t"})}));
    TNotesStoreOptions impatient;
    impatient.busyTimeout = std::chrono::milliseconds(50);
    TNotesStore waiting(storePath(), TNotesStore::TOpenMode::MustExist, impatient);
    TRawConnection other(storePath());
    // BEGIN IMMEDIATE takes SQLite's write lock at once and keeps it until COMMIT.
    other.exec("BEGIN IMMEDIATE");

    const std::string error = raisedMessage([&] { waiting.importEnex("alice", enex); });
    EXPECT_EQ(error,
              "(TNotesStore.importEnex) \"" + storePath()
                  + "\": the notes store is in use by another program (it stayed locked for 50 ms); try again when "
                    "that program has finished.");
    // Reads still work while the other program holds the write lock.
    EXPECT_TRUE(waiting.tagNames("alice").empty()) << "readers are not held up by a writer";

    other.exec("COMMIT");
    // Once the lock is released, the same import goes through.
    EXPECT_EQ(waiting.importEnex("alice", enex).notes, 1);
}

// Another program's import holds the write lock for as long as it reads its file.
TEST_F(NotesStoreTest, LoginsAndReadsDoNotWaitForAWriter)
{
    import("Work.enex", {TTestNote("plan", {"t"})});
    // bob is made current before the lock is taken, so switching to alice below must happen while
    // another program writes.
    m_store->addAccount("bob", "pw");
    m_store->setCurrentAccount("bob");
    TRawConnection importing(storePath());
    importing.exec("BEGIN IMMEDIATE");
    // An uncommitted notebook that readers must not see.
    importing.exec("INSERT INTO notebooks (account_id, name) VALUES (1, 'Half done')");

    TNotesStoreOptions impatient;
    impatient.busyTimeout = std::chrono::milliseconds(50);
    TNotesStore other(storePath(), TNotesStore::TOpenMode::MustExist, impatient);
    // Logging in, switching the current account and every read below succeed within the 50 ms
    // wait, although the write lock is held throughout.
    EXPECT_EQ(other.checkLogin("alice", "correct horse"), TLoginCheck::Accepted);
    other.setCurrentAccount("alice");
    EXPECT_EQ(other.currentAccount(), "alice");
    EXPECT_EQ(other.tagNames("alice"), std::vector<std::string>{"t"});
    EXPECT_EQ(other.findNotes("alice", other.readNoteQuery("alice", "tag:\"t\"")).size(), 1u);
    // Only the committed notebook is listed; "Half done" is not.
    EXPECT_EQ(other.notebookNames("alice"), std::vector<std::string>{"Work"});
    importing.exec("COMMIT");
    // After the commit, a fresh store still reports alice, the account chosen during the lock.
    EXPECT_EQ(TNotesStore(storePath()).currentAccount(), "alice");
}

// Opening a named pipe waits for a writer, and a device may never end; either would hold the
// write lock, so they are refused before it is taken.
TEST_F(NotesStoreTest, ImportRefusesWhatIsNoRegularFileWithoutWaitingOrLocking)
{
    // A named pipe with no writer: opening it for reading would block.
    const std::string pipe = m_folder.path() + "/Pipe.enex";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    TNotesStoreOptions impatient;
    impatient.busyTimeout = std::chrono::milliseconds(50);
    TNotesStore waiting(storePath(), TNotesStore::TOpenMode::MustExist, impatient);
    TRawConnection other(storePath());
    other.exec("BEGIN IMMEDIATE");

    for (const std::string& path : {pipe, std::string("/dev/zero")}) {
        // Runs on another thread so that an import blocked in open cannot hang the test; the wait
        // below is bounded at 10 s.
        auto refused
            = std::async(std::launch::async, [&] { return raisedMessage([&] { waiting.importEnex("alice", path); }); });
        if (refused.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ::close(::open(pipe.c_str(), O_WRONLY | O_NONBLOCK)); // lets a blocked opening go on
            FAIL() << path << ": the import waits";
        }
        // The write lock is still held, so a refusal within the 50 ms wait shows the check runs
        // before any lock is taken.
        EXPECT_EQ(refused.get(),
                  "(TNotesStore.importEnex) \"" + path
                      + "\" is not a regular file (a pipe or a device, say); only files are imported.");
    }
    // A folder gets its own message.
    EXPECT_EQ(raisedMessage([&] { waiting.importEnex("alice", m_folder.path()); }),
              "(TNotesStore.importEnex) \"" + m_folder.path() + "\" is a folder, not a file.");
    // No refused import left a notebook behind.
    other.exec("COMMIT");
    EXPECT_TRUE(waiting.notebookNames("alice").empty());
}

// With the umask at 0, the owner-only modes must come from the store itself.
TEST(NotesStoreFiles, NewStoreAndItsNewFoldersAreOwnerOnly)
{
    TempFolder folder;
    const std::string path = folder.path() + "/one/two/notes.sqlite";
    const ScopedUmask openUmask(0);
    TNotesStore store(path);
    EXPECT_EQ(permissionsOf(folder.path() + "/one"), 0700u);
    EXPECT_EQ(permissionsOf(folder.path() + "/one/two"), 0700u);
    EXPECT_EQ(permissionsOf(path), 0600u);
    // The write-ahead log gets the same owner-only mode as the store.
    EXPECT_EQ(permissionsOf(path + "-wal"), 0600u);
}

// Every command and every login opens the store and reads or writes its current account: a
// pipe at either path is refused at once instead of hanging them all, a store that another user
// may have written is not used, and the current account is never written through a link onto a
// file of another user (the tests give the store's folder to another user and stand in for root
// running over that user's folders).
TEST(NotesStoreFiles, FilesThatHangOrAnotherUserWroteAreRefused)
{
    TempFolder folder;
    const std::string user = folder.path() + "/user";
    const std::string store = user + "/notes.sqlite";
    const std::string account = store + "-current-account";
    const std::string system = folder.path() + "/system.conf";
    // Creates the store and an account, so that the current-account file can be read or written.
    const auto makeStore = [&] {
        TNotesStore made(store);
        made.addAccount("alice", "pw");
    };
    // Opening with MustExist is all that the store cases need to trigger the refusal.
    const auto open = [&] { TNotesStore{store, TNotesStore::TOpenMode::MustExist}; };
    const std::string pipeText = " is a named pipe, a device or a socket, not ";
    const struct
    {
        const char* name;
        bool needsRoot;
        std::function<void()> make;
        std::function<void()> use;
        std::string error;
    } cases[] = {
        {"store is a pipe", false, [&] { ::mkfifo(store.c_str(), 0600); }, open,
         "(TNotesStore) \"" + store + "\"" + pipeText + "a notes store."},
        {"current account is a pipe", false,
         [&] {
             makeStore();
             ::mkfifo(account.c_str(), 0600);
         },
         [&] { TNotesStore{store}.currentAccount(); },
         "(TNotesStore.currentAccount) \"" + account + "\"" + pipeText + "a current-account file."},
        {"store writable by its group", false,
         [&] {
             makeStore();
             ::chmod(store.c_str(), 0660);
         },
         open,
         "(TNotesStore) \"" + store + "\" is not used: users other than its owner may change it (chmod go-w \"" + store
             + "\" keeps it to its owner)."},
        {"store of another user", true,
         [&] {
             makeStore();
             giveTo(store, kOtherUser);
         },
         open,
         "(TNotesStore) \"" + store + "\" is not used: it belongs to user 65534, and its folder \"" + user
             + "\" to user 0. Remove it, or give it to the folder's owner (chown)."},
        {"current account linked to a system file", true,
         [&] {
             makeStore();
             giveTo(user, kOtherUser);
             giveTo(store, kOtherUser);
             std::filesystem::create_symlink(system, account);
         },
         [&] { TNotesStore{store}.setCurrentAccount("alice"); },
         "(TNotesStore.setCurrentAccount) Cannot write the file \"" + account + "\": it leads to \"" + system
             + "\", which belongs to user 0, and the folder \"" + user
             + "\" to user 65534: no file of another user is replaced."},
    };
    // Each case starts from a fresh user folder and a system file reset to its content and mode
    // 0644. Cases that must hand files to another user are skipped when that cannot be done.
    for (const auto& c : cases) {
        if (c.needsRoot && !canGiveFilesAway())
            continue;
        std::filesystem::remove_all(user);
        std::filesystem::create_directory(user);
        StringToFile("system", system);
        ::chmod(system.c_str(), 0644);
        c.make();
        // The helper is given the path that could block: the store for the store-pipe case, and
        // the current-account file otherwise.
        EXPECT_EQ(raisedWithoutWaiting(c.use, c.name == std::string("store is a pipe") ? store : account), c.error)
            << c.name;
        // No case may change the system file's content or mode, even through the link.
        EXPECT_EQ(loadStringFromFile(system), "system") << c.name;
        EXPECT_EQ(permissionsOf(system), 0644u) << c.name;
    }
}

TEST(NotesStoreFiles, DefaultPathIsInTheMakersDataFolder)
{
    const FreshAppDataFolder home;
    // The store sits under the data folder, in fixed maker and program subfolders.
    EXPECT_EQ(TNotesStore::defaultPath(), home.dataPath() + "/CorvanexInc/notes/notes.sqlite");
}

TEST(NotesStoreFiles, OpeningWhatIsNoStoreNamesThePath)
{
    TempFolder folder;
    const std::string missing = folder.path() + "/missing.sqlite";
    const std::string text = folder.path() + "/text.sqlite";
    StringToFile("These are not the droids you are looking for.\n", text);
    const std::string foreign = folder.path() + "/foreign.sqlite";
    TRawConnection(foreign).exec("CREATE TABLE orders (id INTEGER)");

    struct Case
    {
        std::string path;
        TNotesStore::TOpenMode mode;
        std::string expected;
    };
    // Each case opens a path that is not a usable store and expects a message naming that path and
    // the reason.
    const std::vector<Case> cases = {
        {missing, TNotesStore::TOpenMode::MustExist,
         "(TNotesStore) The notes store \"" + missing + "\" does not exist."},
        {folder.path(), TNotesStore::TOpenMode::CreateIfMissing,
         "(TNotesStore) \"" + folder.path() + "\" is a folder, not a notes store."},
        {text, TNotesStore::TOpenMode::MustExist,
         "(TNotesStore) \"" + text + "\" is not a notes store: it is not a SQLite database."},
        {foreign, TNotesStore::TOpenMode::MustExist,
         "(TNotesStore) \"" + foreign + "\" is not a notes store: it holds another program's tables."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(raisedMessage([&] { TNotesStore(c.path, c.mode); }), c.expected);
    // A failed MustExist opening leaves no file behind.
    EXPECT_FALSE(std::filesystem::exists(missing)) << "MustExist creates nothing";

    // Skipped as root, since root can read a file of mode 0.
    if (::geteuid() != 0) { // root reads any file
        const std::string locked = folder.path() + "/locked.sqlite";
        // Creates a real store, then removes every permission from it.
        TNotesStore{locked};
        ::chmod(locked.c_str(), 0);
        EXPECT_EQ(raisedMessage([&] { TNotesStore{locked}; }),
                  "(TNotesStore) Cannot open the notes store \"" + locked + "\": Permission denied");
    }
}

} // namespace
} // namespace brindle::notestest
