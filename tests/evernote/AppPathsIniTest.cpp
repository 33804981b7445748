/*
 * Tests TAppPathsIni, which answers App Paths registry keys from a list of INI files, each section
 * named after a program and holding a Path entry. The files are searched in the order given, so an
 * entry in the first (user) file hides one in the later (system) file. The key prefix and section
 * names match regardless of case. registerProgram writes into the first file, creating its folder,
 * with owner-only read and write permissions.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "RaisedMessage.h"
#include "TempFolder.h"
#include "common/BrindleError.h"
#include "common/FileIO.h"
#include "evernote/AppPathsIni.h"

namespace brindle {
namespace {

namespace fs = std::filesystem;

const std::string kKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

TEST(AppPathsIni, UserFileFirstThenSystemFileWithoutCase)
{
    TempFolder folder;
    const std::string user = folder.path() + "/user/AppPaths.ini";
    const std::string system = folder.path() + "/AppPaths.ini";
    // The spaces around "=" and the trailing space are trimmed, so the Evernote entry reads as
    // "/opt/system/client".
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

TEST(AppPathsIni, MissingEntriesAndForeignKeysAreExplained)
{
    TempFolder folder;
    const std::string user = folder.path() + "/AppPaths.ini";
    const std::string system = folder.path() + "/none.ini";
    StringToFile("[ENScript.exe]\nPath=\n", user);
    const TAppPathsIni appPaths({user, system});
    // An empty Path counts as not registered, and the message names every file searched.
    EXPECT_EQ(raisedMessage([&] { appPaths.readAppPath(kKey + "ENScript.exe"); }),
              "(TAppPathsIni.programPath) No path is registered for \"ENScript.exe\" in \"" + user + "\" or \"" + system
                  + "\".");
    // A key of the bare prefix with no program after it is refused like a foreign key.
    for (const std::string& foreignKey : {std::string("SOFTWARE\\Other\\ENScript.exe"), kKey})
        EXPECT_EQ(raisedMessage([&] { appPaths.readAppPath(foreignKey); }),
                  "(TAppPathsIni.readAppPath) \"" + foreignKey + "\" is not an App Paths key.");
}

} // namespace
} // namespace brindle
