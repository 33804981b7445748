// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "HostileFiles.h"
#include "RaisedMessage.h"
#include "TempFolder.h"
#include "common/AppFolders.h"
#include "common/BrindleError.h"
#include "common/CommandLine.h"
#include "common/FileIO.h"
#include "common/FileSnapshot.h"
#include "common/SharedLibraryFile.h"
#include "common/Version.h"
#include "common/WideString.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;

// Sets or removes an environment variable for the life of the object.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            ::setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// The test executable is test_common, so that is the primary name the folders are built from.
constexpr const char* kExeName = "test_common";

class AppFoldersTest : public ::testing::Test
{
protected:
    TempFolder m_appData;
    ScopedEnv m_configHome{"XDG_CONFIG_HOME", m_appData.path().c_str()};
    std::string m_root = m_appData.path() + "/CorvanexInc/";
};

TEST_F(AppFoldersTest, ExecutableNames)
{
    EXPECT_EQ(fs::path(GetModulePathName()), fs::canonical("/proc/self/exe"));
    EXPECT_EQ(exeFileNameOnly(), kExeName);
    EXPECT_EQ(getExePrimaryFileNameOnly(), kExeName);
    EXPECT_EQ(GetModulePrimaryFileName(), kExeName);
}

TEST(AppFolders, ExtractPrimaryFilename)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\Tools\\Brindle.exe", "Brindle"},
        {"C:\\Tools\\my.tool.exe", "my"},
        {"/usr/bin/brindle", "brindle"},
        {"brindle", "brindle"},
        {"/opt/v1.2/prog", "prog"}, // dots in folders do not count
        {"mixed/seps\\name.ext", "name"},
        {"back\\slash/last.ext", "last"},
        {"/home/u/.hidden", ""},
        {"/trailing/", ""},
        {"", ""},
    };
    for (const auto& [path, primary] : cases)
        EXPECT_EQ(ExtractPrimaryFilename(path), primary) << path;
}

TEST_F(AppFoldersTest, FoldersUnderTheConfigHome)
{
    EXPECT_EQ(GetAppDataRootFolder(), m_root);
    EXPECT_EQ(GetBaseDirectory(""), m_root + kExeName + "/");
    EXPECT_EQ(GetBaseDirectory("help/"), m_root + "help/");
    EXPECT_EQ(GetBaseDirectory("help"), m_root + "help/");
    EXPECT_EQ(getAppDataDir_local("scores", ""), m_root + kExeName + "/scores/");
    EXPECT_EQ(getAppDataDir_local("", ""), m_root + kExeName + "/");
    EXPECT_EQ(getAppDataDir_local("", "help/"), m_root + "help//");
    EXPECT_EQ(getAppDataDir_local("x", "help"), m_root + "help/x/");
    EXPECT_FALSE(fs::exists(m_root)) << "no folder is created";
}

TEST(AppFolders, ApplicationDataFolderFallbacks)
{
    struct Case
    {
        const char* configHome;
        const char* home;
        std::string expectedRoot;
    };
    const std::vector<Case> cases = {
        {"/cfg", "/home/u", "/cfg/CorvanexInc/"},
        {"/cfg/", "/home/u", "/cfg/CorvanexInc/"},
        {"relative/cfg", "/home/u", "/home/u/.config/CorvanexInc/"},
        {"", "/home/u/", "/home/u/.config/CorvanexInc/"},
        {nullptr, "/home/u", "/home/u/.config/CorvanexInc/"},
        {nullptr, nullptr, "/CorvanexInc/"},
        {nullptr, "not/absolute", "/CorvanexInc/"},
    };
    for (const Case& c : cases) {
        ScopedEnv configHome("XDG_CONFIG_HOME", c.configHome);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(GetAppDataRootFolder(), c.expectedRoot) << (c.configHome ? c.configHome : "(unset)");
    }
}

TEST(FileIO, WriteAndReadBackBytesUnchanged)
{
    TempFolder folder;
    const std::string path = folder.path() + "/data.bin";
    const std::vector<std::string> contents = {
        std::string("a\0b\r\n\xFF\xFE end", 12),
        "Café\n",
        "",
    };
    for (const std::string& content : contents) {
        StringToFile(content, path);
        EXPECT_EQ(fs::file_size(path), content.size());
        EXPECT_EQ(loadStringFromFile(path), content);
    }
}

TEST(FileIO, FailuresNameThePath)
{
    TempFolder folder;
    const std::string missing = folder.path() + "/missing.txt";
    EXPECT_EQ(raisedMessage([&] { loadStringFromFile(missing); }),
              "(loadStringFromFile) \"" + missing + "\" does not exist.");
    EXPECT_EQ(raisedMessage([&] { loadStringFromFile(folder.path()); }),
              "(loadStringFromFile) \"" + folder.path() + "\" does not exist.")
        << "a folder is not a file";

    const std::string inMissingFolder = folder.path() + "/no/such/folder/file.txt";
    EXPECT_EQ(raisedMessage([&] { StringToFile("x", inMissingFolder); }),
              "(StringToFile) Cannot create the file \"" + inMissingFolder + "\": No such file or directory");
}

TEST(FileIO, ReplaceOwnerOnlySwapsWholeFilesAndLeavesNoDebris)
{
    TempFolder folder;
    const std::string path = folder.path() + "/settings.ini";
    StringToFile("old", path);
    fs::permissions(path, fs::perms::all);
    const std::string bytes("new\0\xFF\r\n", 7);
    replaceFileOwnerOnly(path, bytes, "saveThing");
    EXPECT_EQ(loadStringFromFile(path), bytes);
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    // A target that cannot be replaced (a folder) fails naming it, and keeps what was there.
    const std::string folderTarget = folder.path() + "/taken";
    fs::create_directory(folderTarget);
    EXPECT_EQ(raisedMessage([&] { replaceFileOwnerOnly(folderTarget, "x", "saveThing"); }),
              "(saveThing) Cannot write the file \"" + folderTarget + "\": Is a directory");
    EXPECT_TRUE(fs::is_directory(folderTarget));
    const std::string inMissingFolder = folder.path() + "/no/such/file";
    EXPECT_EQ(raisedMessage([&] { replaceFileOwnerOnly(inMissingFolder, "x", "saveThing"); }),
              "(saveThing) Cannot write the file \"" + inMissingFolder + "\": No such file or directory");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"settings.ini", "taken"}));
}

// Both ways of replacing a file, as the settings (a whole text) and the score report (written
// through a path) use them.
const struct
{
    const char* name;
    std::function<void(const std::string& path, const std::string& text)> write;
} kReplacingWriters[] = {
    {"replaceFileOwnerOnly",
     [](const std::string& path, const std::string& text) { replaceFileOwnerOnly(path, text, "saveThing"); }},
    {"TFileReplacement",
     [](const std::string& path, const std::string& text) {
         TFileReplacement replacement(path, "saveThing");
         StringToFile(text, replacement.writePath());
         replacement.commit();
     }},
};

void makeFile(const std::string& path, std::chrono::minutes age)
{
    StringToFile(std::string(64 * 1024, 'x'), path);
    fs::last_write_time(path, fs::file_time_type::clock::now() - age);
}

std::vector<std::string> fileNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Temporaries left by a writer killed before its rename go at the next write; the user's own
// copies (any name but the program's own) and a temporary young enough to be another writer's
// stay.
TEST(FileIO, ReplacingRemovesOnlyItsOwnStaleTemporaries)
{
    using std::chrono::minutes;
    const struct
    {
        std::string name;
        minutes age;
        bool kept;
    } files[] = {
        {"report.txt.brindle-temporary-aB3xY9", minutes(kStaleTemporaryMinutes + 1), false},
        {"report.txt.brindle-temporary-000000", minutes(600), false},
        {"report.txt.brindle-temporary-aB3xY8", minutes(kStaleTemporaryMinutes - 2), true},
        {"report.txt.brindle-temporary-aB3xY", minutes(600), true},
        {"report.txt.brindle-temporary-aB3x-9", minutes(600), true},
        {"other.txt.brindle-temporary-aB3xY9", minutes(600), true},
        {"report.txt.backup", minutes(600), true},
        {"report.txt.2024ok", minutes(600), true},
        {"report.txt.aB3xY9", minutes(600), true},
    };
    for (const auto& writer : kReplacingWriters) {
        TempFolder folder;
        const std::string path = folder.path() + "/report.txt";
        StringToFile("old", path);
        std::vector<std::string> expected = {"report.txt"};
        for (const auto& file : files) {
            makeFile(folder.path() + "/" + file.name, file.age);
            if (file.kept)
                expected.push_back(file.name);
        }
        // A link named like a temporary is not a file of ours.
        const std::string linkName = "report.txt.brindle-temporary-L1nk00";
        fs::create_symlink(folder.path() + "/report.txt.backup", folder.path() + "/" + linkName);
        expected.push_back(linkName);
        std::sort(expected.begin(), expected.end());

        writer.write(path, "new");
        EXPECT_EQ(loadStringFromFile(path), "new") << writer.name;
        EXPECT_EQ(fileNames(folder.path()), expected) << writer.name;
    }
}

// Settings kept in a dotfiles folder: the link stays and the file it leads to is replaced in
// one step in its own folder, leaving nothing behind in either folder.
TEST(FileIO, ReplacingWritesThroughSymbolicLinks)
{
    for (const auto& writer : kReplacingWriters) {
        TempFolder folder;
        fs::create_directories(folder.path() + "/dotfiles/sub");
        fs::create_directories(folder.path() + "/config");
        const std::string link = folder.path() + "/config/settings.ini";
        const std::string hop = folder.path() + "/dotfiles/hop.ini";
        const std::string target = folder.path() + "/dotfiles/sub/settings.ini";
        fs::create_symlink("../dotfiles/hop.ini", link);
        fs::create_symlink("sub/settings.ini", hop);
        for (const char* text : {"first", "second"}) { // the target missing, then present
            writer.write(link, text);
            EXPECT_TRUE(fs::is_symlink(link)) << writer.name;
            EXPECT_TRUE(fs::is_symlink(hop)) << writer.name;
            EXPECT_EQ(loadStringFromFile(target), text) << writer.name;
        }
        EXPECT_EQ(fileNames(folder.path() + "/config"), std::vector<std::string>{"settings.ini"});
        EXPECT_EQ(fileNames(folder.path() + "/dotfiles/sub"), std::vector<std::string>{"settings.ini"});
    }
}

// Everything under a folder as a test sees it: each entry's kind, owner, mode and content (a
// link's target), so that a refused write can be shown to have changed nothing.
std::map<std::string, std::string> treeSnapshot(const std::string& folder)
{
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string path = entry.path().string();
        struct stat info = {};
        ::lstat(path.c_str(), &info);
        std::string& seen = entries[path];
        seen = std::to_string(info.st_uid) + " " + std::to_string(info.st_mode) + " ";
        if (entry.is_symlink())
            seen += fs::read_symlink(path).string();
        else if (entry.is_regular_file())
            seen += loadStringFromFile(path);
    }
    return entries;
}

// Run by root over a user's folders, a write follows the user's links only onto the user's own
// files: never onto a system file, a folder, a device or a pipe, and never makes a file in a
// folder of another user. Refused writes leave every file as it was, content and mode.
TEST(FileIO, WritesThroughLinksReachOnlyTheFolderOwnersFiles)
{
    if (!canGiveFilesAway())
        GTEST_SKIP() << "giving files to another user needs root";
    TempFolder folder;
    const std::string home = folder.path() + "/home"; // the user's folder
    const std::string dotfiles = folder.path() + "/dotfiles"; // also the user's
    const std::string etc = folder.path() + "/etc"; // the system's
    for (const std::string& made : {home, dotfiles, etc})
        fs::create_directory(made);
    giveTo(home, kOtherUser);
    giveTo(dotfiles, kOtherUser);
    StringToFile("system", etc + "/passwd");
    ::chmod((etc + "/passwd").c_str(), 0644);
    fs::create_directory(etc + "/folder");
    ASSERT_EQ(::mkfifo((etc + "/pipe").c_str(), 0600), 0);
    StringToFile("old", dotfiles + "/own.ini");
    giveTo(dotfiles + "/own.ini", kOtherUser);
    StringToFile("third", home + "/third.ini");
    giveTo(home + "/third.ini", kOtherUser - 1);
    StringToFile("root's", home + "/roots.ini");
    fs::create_symlink("loop-b", home + "/loop-a");
    fs::create_symlink("loop-a", home + "/loop-b");

    const std::string cannot = "(saveThing) Cannot write the file \"" + home;
    const std::string otherUsers = ": no file of another user is replaced.";
    const struct
    {
        std::string name;
        std::string linkTo; // empty: the entry is there as made above
        std::string error; // empty: the write goes through
        std::string written = {}; // where the text then is
    } cases[] = {
        {"system.ini", etc + "/passwd",
         "/system.ini\": it leads to \"" + etc + "/passwd\", which belongs to user 0, and the folder \"" + home
             + "\" to user 65534" + otherUsers},
        {"new-system.ini", etc + "/new",
         "/new-system.ini\": it leads to \"" + etc + "/new\", which would be made in the folder \"" + etc
             + "\" of user 0, while the link's folder belongs to user 65534: no file is made in another user's "
               "folder."},
        {"folder.ini", etc + "/folder", "/folder.ini\": Is a directory"},
        {"pipe.ini", etc + "/pipe", "/pipe.ini\": it is not a regular file (a pipe or a device, say)."},
        {"null.ini", "/dev/null", "/null.ini\": it is not a regular file (a pipe or a device, say)."},
        {"loop-a", "", "/loop-a\": Too many levels of symbolic links"},
        {"third.ini", "",
         "/third.ini\": it belongs to user 65533, and the folder \"" + home + "\" to user 65534" + otherUsers},
        {"own.ini", "../dotfiles/own.ini", "", dotfiles + "/own.ini"},
        {"new-own.ini", "../dotfiles/new.ini", "", dotfiles + "/new.ini"},
        {"roots.ini", "", "", home + "/roots.ini"},
    };
    for (const auto& c : cases) {
        const std::string path = home + "/" + c.name;
        if (!c.linkTo.empty())
            fs::create_symlink(c.linkTo, path);
        for (const auto& writer : kReplacingWriters) {
            const auto before = treeSnapshot(folder.path());
            const std::string error = raisedWithoutWaiting([&] { writer.write(path, "text"); }, etc + "/pipe");
            if (c.error.empty()) {
                EXPECT_EQ(error, "") << c.name << ", " << writer.name;
                EXPECT_EQ(loadStringFromFile(c.written), "text") << c.name << ", " << writer.name;
                struct stat written = {};
                ::stat(c.written.c_str(), &written);
                EXPECT_EQ(written.st_uid, kOtherUser) << c.name << ", " << writer.name << ": stays the user's";
            } else {
                EXPECT_EQ(error, cannot + c.error) << c.name << ", " << writer.name;
                EXPECT_EQ(treeSnapshot(folder.path()), before) << c.name << ", " << writer.name;
            }
        }
    }
}

// A report named directly, or through links in the writer's own folders, may go to a device or
// a pipe, which is written in place; settings and logins never are.
TEST(FileIO, OnlyReportsAreWrittenInPlace)
{
    TempFolder folder;
    const std::string link = folder.path() + "/report.txt";
    fs::create_symlink("/dev/null", link);
    for (const std::string& path : {std::string("/dev/null"), link}) {
        TFileReplacement report(path, "saveThing");
        EXPECT_EQ(report.writePath(), path);
        StringToFile("text", report.writePath());
        report.commit();
        EXPECT_EQ(raisedMessage([&] { replaceFileOwnerOnly(path, "text", "saveThing"); }),
                  "(saveThing) Cannot write the file \"" + path
                      + "\": it is not a regular file (a pipe or a device, "
                        "say).");
    }
    EXPECT_TRUE(fs::is_symlink(link));
}

// Folders of ours are their owner's alone whatever the umask, even one that takes the owner's
// own rights away; folders that exist keep their mode.
TEST(FileIO, FoldersAreMadeOwnerOnlyWhateverTheUmask)
{
    for (const mode_t mask : {0000u, 0022u, 0777u}) {
        TempFolder folder;
        fs::create_directory(folder.path() + "/kept");
        ::chmod((folder.path() + "/kept").c_str(), 0755);
        std::string failedPart;
        {
            const ScopedUmask umask(mask);
            ASSERT_EQ(makeFoldersOwnerOnly(folder.path() + "/kept/a/b", failedPart), 0) << failedPart;
        }
        const std::pair<std::string, unsigned> expected[]
            = {{"/kept", 0755u}, {"/kept/a", 0700u}, {"/kept/a/b", 0700u}};
        for (const auto& [name, mode] : expected) {
            struct stat info = {};
            ASSERT_EQ(::stat((folder.path() + name).c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, mode) << name << " under umask " << mask;
        }
    }
}

// A library cut short anywhere (a full disk during an update) is refused before the loader maps
// it; the whole file passes. This test program stands in for a library: both are ELF files whose
// segments the loader maps.
TEST(SharedLibraryFile, FilesCutShortAreRefused)
{
    TempFolder folder;
    const std::string whole = loadStringFromFile("/proc/self/exe");
    const std::string path = folder.path() + "/module.so";
    StringToFile(whole, path);
    EXPECT_EQ(sharedLibraryFileFault(path), "");

    const std::string cutShort = "the file is damaged: it ends at ";
    const struct
    {
        std::size_t size;
        std::string fault;
    } cases[] = {
        {0, "it is not a shared library."},
        {10, "it is not a shared library."},
        {64, cutShort + "64 bytes, before the end of its headers."},
        {whole.size() / 2, cutShort + std::to_string(whole.size() / 2) + " bytes, before the end of its headers."},
        {whole.size() - 1, cutShort + std::to_string(whole.size() - 1) + " bytes, before the end of its headers."},
    };
    for (const auto& c : cases) {
        StringToFile(whole.substr(0, c.size), path);
        EXPECT_EQ(sharedLibraryFileFault(path), c.fault) << c.size;
    }
    // Headers whole, a segment cut short: the section headers moved in front of the code, the file
    // cut one byte before the end of its last loaded segment.
    std::string moved = whole;
    ElfW(Ehdr) header;
    std::memcpy(&header, moved.data(), sizeof header);
    std::size_t loadedEnd = 0;
    for (std::size_t i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment;
        std::memcpy(&segment, whole.data() + header.e_phoff + i * sizeof segment, sizeof segment);
        if (segment.p_type == PT_LOAD)
            loadedEnd = std::max<std::size_t>(loadedEnd, segment.p_offset + segment.p_filesz);
    }
    const std::string sectionHeaders = whole.substr(header.e_shoff, std::size_t{header.e_shnum} * header.e_shentsize);
    header.e_shoff = sizeof header + std::size_t{header.e_phnum} * header.e_phentsize;
    std::memcpy(moved.data(), &header, sizeof header);
    moved.replace(header.e_shoff, sectionHeaders.size(), sectionHeaders);
    StringToFile(moved.substr(0, loadedEnd - 1), path);
    EXPECT_EQ(sharedLibraryFileFault(path),
              cutShort + std::to_string(loadedEnd - 1) + " bytes, before the end of its code and data.");

    EXPECT_EQ(sharedLibraryFileFault(folder.path() + "/missing.so"), "No such file or directory.");
}

TEST(FileIO, ReadsToTheEndAndReportsReadErrors)
{
    // Files under /proc report a size of 0 but have content.
    EXPECT_NE(loadStringFromFile("/proc/self/status").find("Name:"), std::string::npos);
    // Reading this process's memory at address 0 fails with an I/O error.
    EXPECT_EQ(raisedMessage([] { loadStringFromFile("/proc/self/mem"); }),
              "(loadStringFromFile) Cannot read the file \"/proc/self/mem\": Input/output error");
}

TEST(FileIO, WriterKeepsEveryByteAcrossItsBuffer)
{
    TempFolder folder;
    const std::string path = folder.path() + "/report.txt";
    std::string expected;
    {
        TFileWriter writer(path, "test");
        for (const std::size_t size : {1u, 65535u, 2u, 70000u, 3u, 65536u}) {
            const std::string piece(size, static_cast<char>('a' + size % 26));
            writer.write(piece);
            expected += piece;
        }
        writer.close();
    }
    EXPECT_EQ(loadStringFromFile(path), expected);
    const std::string inMissingFolder = folder.path() + "/no/such/dir/x";
    EXPECT_EQ(raisedMessage([&] { TFileWriter(inMissingFolder, "test"); }),
              "(test) Cannot create the file \"" + inMissingFolder + "\": No such file or directory");
}

TEST(FileSnapshot, ReadsFilesWholeAndStreamsToTheirEnd)
{
    TempFolder folder;
    const std::string path = folder.path() + "/tags.txt";
    StringToFile(std::string("robot\n\0garden\xFF", 14), path);
    EXPECT_EQ(TFileSnapshot(path, "test").content(), std::string_view("robot\n\0garden\xFF", 14));
    StringToFile("", path);
    EXPECT_EQ(TFileSnapshot(path, "test").content(), "");
    // Files under /proc report a size of 0: they are read to their end.
    EXPECT_NE(TFileSnapshot("/proc/self/status", "test").content().find("Name:"), std::string::npos);

    const std::string missing = folder.path() + "/missing.txt";
    EXPECT_EQ(raisedMessage([&] { TFileSnapshot(missing, "readTagNames"); }),
              "(readTagNames) \"" + missing + "\" does not exist.");
    EXPECT_EQ(raisedMessage([&] { TFileSnapshot(folder.path(), "readTagNames"); }),
              "(readTagNames) Cannot read the file \"" + folder.path() + "\": Is a directory");
}

// Another program cuts the file short and fills it again while it is read: every snapshot is the
// file as it stood at one moment (here always a prefix of the full text), or an error, and never
// a crash.
TEST(FileSnapshot, FileChangingUnderneathGivesOneOfItsContentsOrAnError)
{
    TempFolder folder;
    const std::string path = folder.path() + "/tags.txt";
    std::string full;
    for (int i = 0; full.size() < (1u << 20); ++i)
        full += "tag number " + std::to_string(i) + "\n";
    StringToFile(full, path);
    std::atomic<bool> done = false;
    std::thread changer([&] {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const std::size_t half = full.size() / 2;
        while (!done) {
            ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(half)), 0);
            ASSERT_EQ(::pwrite(fd, full.data() + half, full.size() - half, static_cast<off_t>(half)),
                      static_cast<ssize_t>(full.size() - half));
        }
        ::close(fd);
    });
    int snapshots = 0;
    for (int i = 0; i < 50; ++i) {
        const std::string error = raisedMessage([&] {
            const TFileSnapshot snapshot(path, "readTagNames");
            EXPECT_TRUE(std::string_view(full).starts_with(snapshot.content())) << snapshot.content().size();
            ++snapshots;
        });
        if (!error.empty()) {
            EXPECT_EQ(error,
                      "(readTagNames) The file \"" + path
                          + "\" kept changing while it was read; try again once it is complete.");
        }
    }
    done = true;
    changer.join();
    EXPECT_GT(snapshots, 0);
}

TEST(FileIO, StreamToStringReadsFromTheStart)
{
    std::istringstream stream("first line\nsecond line");
    std::string ignored;
    std::getline(stream, ignored);
    EXPECT_EQ(StreamToString(stream), "first line\nsecond line");

    std::istringstream empty;
    EXPECT_EQ(StreamToString(empty), "");
}

TEST(Version, OnlyTheProgramCarriesAVersion)
{
    EXPECT_EQ(getEXEVersionInfoAsString(""), BRINDLE_EXPECTED_VERSION);
    EXPECT_EQ(getEXEVersionInfoAsString(GetModulePathName()), BRINDLE_EXPECTED_VERSION);
    EXPECT_EQ(getEXEVersionInfoAsString("/proc/self/exe"), BRINDLE_EXPECTED_VERSION);

    TempFolder folder;
    const std::string other = folder.path() + "/other.exe";
    StringToFile("MZ", other);
    for (const std::string& file : {other, folder.path() + "/missing.exe"}) {
        EXPECT_EQ(raisedMessage([&] { getEXEVersionInfoAsString(file); }),
                  "(getEXEVersionInfoAsString) The file \"" + file + "\" carries no version information.")
            << file;
    }
}

class CommandLineTest : public ::testing::Test
{
protected:
    void TearDown() override { clearCommandLineArguments(); }

    static void use(std::vector<std::string> arguments)
    {
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        setCommandLineArguments(static_cast<int>(argv.size()), argv.data());
    }
};

TEST_F(CommandLineTest, SwitchLookup)
{
    struct Case
    {
        std::vector<std::string> arguments;
        bool found;
        std::string value;
    };
    const std::vector<Case> cases = {
        {{"Brindle.exe", "Azure"}, true, ""},
        {{"Brindle.exe", "azure=on"}, true, "on"},
        {{"Brindle.exe", "azure", "=", "on"}, true, ""},
        {{"Brindle.exe", " AZURE = x y "}, true, "x y"},
        {{"Brindle.exe", "other=1", "azure=first", "azure=second"}, true, "first"},
        {{"Brindle.exe", "azure=a=b"}, true, "a=b"},
        {{"Brindle.exe", "azurex", "=azure", "-azure"}, false, ""},
        {{"azure"}, false, ""}, // the program path is not a switch
        {{}, false, ""},
    };
    for (const Case& c : cases) {
        use(c.arguments);
        std::string value = "stale";
        EXPECT_EQ(getCommandLineArg("azure", value), c.found) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(value, c.value) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(getCommandLineArg("azure"), c.found);
    }
}

// "brindle azure" opens the window with the switch on; anything else after the program path is
// a command (or a switch the window does not know, which the command line refuses).
TEST(CommandLine, OnlyWindowSwitchesOpenTheWindow)
{
    const std::vector<std::pair<TDynamicStringArray, bool>> cases = {
        {{"brindle", "azure"}, true},
        {{"brindle", "AZURE"}, true},
        {{"brindle", " Azure=on "}, true},
        {{"brindle", "azure", "azure=x"}, true},
        {{"brindle"}, false},
        {{"brindle", "azure", "search"}, false},
        {{"brindle", "-azure"}, false},
        {{"brindle", "search", "azure"}, false},
        {{"brindle", "=azure"}, false},
    };
    for (const auto& [arguments, opensWindow] : cases)
        EXPECT_EQ(holdsOnlyWindowSwitches(arguments), opensWindow) << ::testing::PrintToString(arguments);
}

TEST_F(CommandLineTest, FallsBackToTheProcessArguments)
{
    clearCommandLineArguments();
    const TDynamicStringArray arguments = commandLineArguments();
    ASSERT_FALSE(arguments.empty());
    EXPECT_EQ(ExtractPrimaryFilename(arguments[0]), kExeName);
}

TEST(WideString, ConvertsToUtf8)
{
    struct Case
    {
        std::u16string text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {u"", ""},
        {u"abc", "abc"},
        {u"Café €", "Café \xE2\x82\xAC"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {u"e\u0301", "\xC3\xA9"}, // precomposed
        {u"Cafe\u0301 A\u030A\u0301", "Caf\xC3\xA9 \xC7\xBA"}, // two marks on one letter
        {u"\u1100\u1161\u11A8", "\xEA\xB0\x81"}, // Hangul jamo
        {u"q\u0307", "q\xCC\x87"}, // no precomposed form: stays as it is
        {u"\u212B", "\xC3\x85"}, // the Angstrom sign's canonical form
        {std::u16string{u'\u00E9', 0, u'e', u'\u0301'}, std::string("\xC3\xA9\0\xC3\xA9", 5)},
        {std::u16string{0xD800, u'x'}, "?x"},
        {std::u16string{u'x', 0xDC00}, "x?"},
        {std::u16string{0xDC00, 0xD800}, "??"},
        {std::u16string{0xD83D}, "?"},
        {std::u16string{u'a', 0, u'b'}, std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WideStringToString(c.text, kCodePageAnsi), c.expected);
        EXPECT_EQ(WideStringToString(c.text, kCodePageUtf8), c.expected);
    }
    EXPECT_EQ(raisedMessage([] { WideStringToString(u"x", 1252); }),
              "(WideStringToString) The code page 1252 is not supported.");
}

TEST(WideString, ConvertsFromUtf8AndBack)
{
    for (const std::string text : {"", "abc", "Café \xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xC3\xA9"})
        EXPECT_EQ(WideStringToString(StringToWideString(text, kCodePageAnsi), kCodePageAnsi), text);
    // Bytes that are not UTF-8 (a stray byte, a surrogate, a truncated sequence) become U+FFFD each.
    EXPECT_EQ(StringToWideString("a\xFF"
                                 "b\xED\xA0\x80"
                                 "\xC3",
                                 kCodePageUtf8),
              u"a\uFFFDb\uFFFD\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(raisedMessage([] { StringToWideString("x", 1252); }),
              "(StringToWideString) The code page 1252 is not supported.");
}

} // namespace
} // namespace brindle
