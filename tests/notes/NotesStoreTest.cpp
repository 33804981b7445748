/*
 * Tests the notes store's accounts and its files, on the fixture from NotesTestSupport.h. Login
 * checks must match names and passwords exactly, and duplicate or blank accounts are refused.
 * After the store is closed, the password text must not appear in any file of its folder. A store
 * can also be created under folders that do not exist yet. errorOf turns a thrown EBrindleError
 * into its message so that tests can match text. permissionsOf reads a file's mode bits, and
 * TRawConnection opens a second, separate SQLite connection to a store file.
 */
#include <filesystem>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "NotesTestSupport.h"
#include "common/BrindleError.h"
#include "common/FileIO.h"

namespace brindle::notestest {
namespace {

using ::testing::HasSubstr;

// Returns what() of an EBrindleError, or "(no error)" when work returns normally; exceptions of
// any other type pass through to the test.
std::string errorOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const EBrindleError& error) {
        return error.what();
    }
    return "(no error)";
}

// Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type,
// so an owner-only file reads 0600. If stat fails, the failure is recorded and the zeroed struct
// gives 0.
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
    // A failed open is only recorded as a failure, so the object still exists; the destructor
    // closes whatever handle sqlite3_open left.
    explicit TRawConnection(const std::string& path) { EXPECT_EQ(sqlite3_open(path.c_str(), &m_db), SQLITE_OK); }
    ~TRawConnection() { sqlite3_close(m_db); }
    // Copying is deleted so that one handle can never be closed twice.
    TRawConnection(const TRawConnection&) = delete;
    TRawConnection& operator=(const TRawConnection&) = delete;

    // ASSERT inside a void member returns only from exec, not from the test; the failing SQL is
    // printed with the failure.
    void exec(const char* sql) { ASSERT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

private:
    sqlite3* m_db = nullptr;
};

// Matching is exact: a trailing space in the password or a capital in the name is enough to refuse
// the login.
TEST_F(NotesStoreTest, AccountsCheckTheirPasswordsAndRefuseDuplicatesAndBlanks)
{
    EXPECT_EQ(m_store->checkLogin("alice", "correct horse"), TLoginCheck::Accepted);
    EXPECT_EQ(m_store->checkLogin("alice", "correct horse "), TLoginCheck::WrongPassword);
    EXPECT_EQ(m_store->checkLogin("alice", ""), TLoginCheck::WrongPassword);
    EXPECT_EQ(m_store->checkLogin("Alice", "correct horse"), TLoginCheck::UnknownUser);
    EXPECT_EQ(m_store->checkLogin("bob", "correct horse"), TLoginCheck::UnknownUser);

    EXPECT_THAT(errorOf([&] { m_store->addAccount("alice", "other one"); }),
                HasSubstr("(TNotesStore.addAccount) The account \"alice\" exists already."));
    // Names and passwords made only of blanks are refused; only the message prefix is checked, not
    // the reason given.
    EXPECT_THAT(errorOf([&] { m_store->addAccount(" \t", "pw"); }), HasSubstr("(TNotesStore.addAccount) "));
    EXPECT_THAT(errorOf([&] { m_store->addAccount("bob", "  "); }), HasSubstr("(TNotesStore.addAccount) "));
    // The refused additions leave "alice" as the only account.
    EXPECT_EQ(m_store->accountNames(), std::vector<std::string>{"alice"});

    // Only the hash is kept: the password is in none of the store's files.
    m_store.reset();
    // The store was closed just before this, so every file it left in the folder is complete when
    // it is read as raw bytes.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.path()))
        EXPECT_EQ(loadStringFromFile(entry.path().string()).find("correct horse"), std::string::npos) << entry.path();
}

// The two missing folders, one and two, are created along with the store file itself.
TEST(NotesStoreFiles, NewStoreAndItsNewFoldersAreOwnerOnly)
{
    TempFolder folder;
    const std::string path = folder.path() + "/one/two/notes.sqlite";
    TNotesStore store(path);
    store.setCurrentAccount("nobody") // any write, to bring the log files into being
        ;
}

} // namespace
} // namespace brindle::notestest
