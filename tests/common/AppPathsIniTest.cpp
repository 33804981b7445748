// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "HostileFiles.h"
#include "RaisedMessage.h"
#include "TempFolder.h"
#include "common/AppPathsIni.h"
#include "common/BrindleError.h"
#include "common/FileIO.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;

// The App Paths key prefix; readAppPath takes the program name from the part after it.
const std::string kKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

TEST(AppPathsIni, UserFileFirstThenSystemFileWithoutCase)
{
    TempFolder folder;
    const std::string user = folder.path() + "/user/AppPaths.ini";
    const std::string system = folder.path() + "/AppPaths.ini";
    // The spaces around "=" and after the path are expected to be trimmed; the user's file does
    // not exist yet, so the lookup falls through to the system file.
    StringToFile("[ENScript.exe]\nPath=/opt/system/enscript\n[Evernote.exe]\nPath = /opt/system/client \n", system);
    const TAppPathsIni appPaths({user, system});
    EXPECT_EQ(appPaths.readAppPath(kKey + "ENScript.exe"), "/opt/system/enscript");

    // Registering writes to the first file in the list, making it and its missing "user" folder.
    appPaths.registerProgram("ENScript.exe", "/home/u/bin/brindle notes");
    appPaths.registerProgram("Other.exe", "/x");
    // Section names match without case, so "enscript.EXE" finds the new user entry, which now
    // comes before the system file's entry.
    EXPECT_EQ(appPaths.readAppPath(kKey + "enscript.EXE"), "/home/u/bin/brindle notes");
    // The key prefix also matches without case; Evernote.exe is only in the system file.
    EXPECT_EQ(appPaths.readAppPath("software\\microsoft\\windows\\currentversion\\app paths\\Evernote.exe"),
              "/opt/system/client");
    EXPECT_EQ(appPaths.programPath("Other.exe"), "/x");
    EXPECT_EQ(fs::status(user).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// The user's file first, then the system's configuration folders as XDG_CONFIG_DIRS names them,
// most important first; relative folders are no configuration folders and are skipped.
TEST(AppPathsIni, TheSystemFilesFollowXdgConfigDirs)
{
    const std::string saved = std::getenv("XDG_CONFIG_DIRS") != nullptr ? std::getenv("XDG_CONFIG_DIRS") : "";
    // The user's file is taken before the loop changes XDG_CONFIG_DIRS, and every case expects it
    // first.
    const std::string user = TAppPathsIni::defaultFiles().front();
    // Unset and empty both fall back to /etc/xdg; a trailing slash is not doubled; "relative" and
    // the empty entry between "::" are skipped.
    const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
        {nullptr, {user, "/etc/xdg/CorvanexInc/AppPaths.ini"}},
        {"", {user, "/etc/xdg/CorvanexInc/AppPaths.ini"}},
        {"/opt/conf:/etc/xdg/", {user, "/opt/conf/CorvanexInc/AppPaths.ini", "/etc/xdg/CorvanexInc/AppPaths.ini"}},
        {"relative:/a::/b", {user, "/a/CorvanexInc/AppPaths.ini", "/b/CorvanexInc/AppPaths.ini"}},
    };
    for (const auto& [dirs, files] : cases) {
        if (dirs == nullptr)
            ::unsetenv("XDG_CONFIG_DIRS");
        else
            ::setenv("XDG_CONFIG_DIRS", dirs, 1);
        EXPECT_EQ(TAppPathsIni::defaultFiles(), files) << (dirs ? dirs : "(unset)");
    }
    ::setenv("XDG_CONFIG_DIRS", saved.c_str(), 1);
}

TEST(AppPathsIni, MissingEntriesAndForeignKeysAreExplained)
{
    TempFolder folder;
    const std::string user = folder.path() + "/AppPaths.ini";
    const std::string system = folder.path() + "/none.ini";
    // An empty Path counts as no entry, and the missing system file is not an error: the message
    // names both files searched.
    StringToFile("[ENScript.exe]\nPath=\n", user);
    const TAppPathsIni appPaths({user, system});
    EXPECT_EQ(raisedMessage([&] { appPaths.readAppPath(kKey + "ENScript.exe"); }),
              "(TAppPathsIni.programPath) No path is registered for \"ENScript.exe\" in \"" + user + "\" or \"" + system
                  + "\".");
    // A key outside the App Paths prefix, or the bare prefix with no program name, is refused.
    for (const std::string& foreignKey : {std::string("SOFTWARE\\Other\\ENScript.exe"), kKey})
        EXPECT_EQ(raisedMessage([&] { appPaths.readAppPath(foreignKey); }),
                  "(TAppPathsIni.readAppPath) \"" + foreignKey + "\" is not an App Paths key.");
}

// The App Paths name the programs the window starts: a file that another user may have written
// is refused, saying how to put it right, and a pipe in its place hangs nothing. A file of root
// (the system's, or one left by root's runs) is trusted.
TEST(AppPathsIni, FilesThatOtherUsersMayWriteAreRefused)
{
    TempFolder folder;
    const std::string user = folder.path() + "/user";
    const std::string file = user + "/AppPaths.ini";
    const std::string quoted = "\"" + file + "\"";
    const std::string writable = "(TAppPathsIni) " + quoted
        + " is not used: users other than its owner may change it "
          "(chmod go-w "
        + quoted + " keeps it to its owner).";
    // The mode is set with chmod after writing, so it is exact whatever the umask.
    const auto makeFile = [&](mode_t mode) {
        StringToFile("[ENScript.exe]\nPath=/opt/enscript\n", file);
        ::chmod(file.c_str(), mode);
    };
    const struct
    {
        const char* name;
        bool needsRoot;
        std::function<void()> make;
        std::string error; // empty: the file is read
    } cases[] = {
        {"group-writable", false, [&] { makeFile(0620); }, writable},
        {"world-writable", false, [&] { makeFile(0602); }, writable},
        {"named pipe", false, [&] { ::mkfifo(file.c_str(), 0600); },
         "(TAppPathsIni) " + quoted + " is a named pipe, a device or a socket, not an App Paths file."},
        {"folder", false, [&] { fs::create_directory(file); },
         "(TAppPathsIni) " + quoted + " is a folder, not an App Paths file."},
        {"the folder owner's", false, [&] { makeFile(0644); }, ""},
        {"another user's", true,
         [&] {
             makeFile(0600);
             // Run as root, the file belongs to kOtherUser while its folder stays root's, so it is
             // refused.
             giveTo(file, kOtherUser);
         },
         "(TAppPathsIni) " + quoted + " is not used: it belongs to user 65534, and its folder \"" + user
             + "\" to user 0. Remove it, or give it to the folder's owner (chown)."},
        {"root's in a user's folder", true,
         [&] {
             makeFile(0644);
             // Here the folder is given away and the file stays root's, which is still read.
             giveTo(user, kOtherUser);
         },
         ""},
    };
    for (const auto& c : cases) {
        // Cases that change owners are skipped when this run cannot give files to another user.
        if (c.needsRoot && !canGiveFilesAway())
            continue;
        // Each case starts from an empty folder, so a pipe or folder made by an earlier case
        // cannot linger.
        fs::remove_all(user);
        fs::create_directory(user);
        c.make();
        const TAppPathsIni appPaths({file});
        std::string path;
        EXPECT_EQ(raisedWithoutWaiting([&] { path = appPaths.programPath("ENScript.exe"); }, file), c.error) << c.name;
        // A refused file leaves path empty, since the lambda never assigns it.
        EXPECT_EQ(path, c.error.empty() ? "/opt/enscript" : "") << c.name;
    }
}

TEST(AppPathsIni, RegisteringMakesFoldersOwnerOnlyWhateverTheUmask)
{
    TempFolder folder;
    const std::string file = folder.path() + "/config/CorvanexInc/AppPaths.ini";
    // With umask 0, folders and files would otherwise be made writable by everyone.
    const ScopedUmask open(0);
    TAppPathsIni({file}).registerProgram("ENScript.exe", "/opt/enscript");
    // Both missing folders are made owner-only (0700) and the file owner read and write (0600).
    EXPECT_EQ(fs::status(folder.path() + "/config").permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(folder.path() + "/config/CorvanexInc").permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

} // namespace
} // namespace brindle
