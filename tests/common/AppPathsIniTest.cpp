// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "RaisedMessage.h"
#include "TempFolder.h"
#include "common/AppPathsIni.h"
#include "common/BrindleError.h"
#include "common/FileIO.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;

const std::string kKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

TEST(AppPathsIni, UserFileFirstThenSystemFileWithoutCase)
{
    TempFolder folder;
    const std::string user = folder.path() + "/user/AppPaths.ini";
    const std::string system = folder.path() + "/AppPaths.ini";
    StringToFile("[ENScript.exe]\nPath=/opt/system/enscript\n[Evernote.exe]\nPath = /opt/system/client \n", system);
    const TAppPathsIni appPaths({user, system});
    EXPECT_EQ(appPaths.readAppPath(kKey + "ENScript.exe"), "/opt/system/enscript");

    appPaths.registerProgram("ENScript.exe", "/home/u/bin/brindle notes");
    appPaths.registerProgram("Other.exe", "/x");
    EXPECT_EQ(appPaths.readAppPath(kKey + "enscript.EXE"), "/home/u/bin/brindle notes");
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
    const std::string user = TAppPathsIni::defaultFiles().front();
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
    StringToFile("[ENScript.exe]\nPath=\n", user);
    const TAppPathsIni appPaths({user, system});
    EXPECT_EQ(raisedMessage([&] { appPaths.readAppPath(kKey + "ENScript.exe"); }),
              "(TAppPathsIni.programPath) No path is registered for \"ENScript.exe\" in \"" + user + "\" or \"" + system
                  + "\".");
    for (const std::string& foreignKey : {std::string("SOFTWARE\\Other\\ENScript.exe"), kKey})
        EXPECT_EQ(raisedMessage([&] { appPaths.readAppPath(foreignKey); }),
                  "(TAppPathsIni.readAppPath) \"" + foreignKey + "\" is not an App Paths key.");
}

} // namespace
} // namespace brindle
