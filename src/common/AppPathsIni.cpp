// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/AppPathsIni.h"

#include <SimpleIni.h>
#include <cstdlib>
#include <optional>

#include "common/AppFolders.h"
#include "common/BrindleError.h"
#include "common/FileIO.h"
#include "common/SystemError.h"
#include "common/TextHelpers.h"
#include "common/TrustedFile.h"

namespace brindle {

namespace {

// The trailing backslash is part of the prefix, so the program name is everything after it.
constexpr std::string_view kAppPathsKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
constexpr const char* kPathKey = "Path";

// Loads the file as bytes; a missing file is an empty one. SimpleIni's own loader cannot tell
// a missing file from an unreadable one, so the file is read here. The file names programs that
// the window starts, so one that another user may have written is refused (loadTrustedFile).
bool loadIni(const std::string& file, CSimpleIniA& ini)
{
    // An empty optional means the file is missing. False then leaves the ini untouched, and
    // findProgramPath moves on to the next file.
    const std::optional<std::string> text = loadTrustedFile(file, "App Paths file", "TAppPathsIni");
    if (!text)
        return false;
    // SimpleIni's LoadData reports failure with a negative error code.
    if (ini.LoadData(text->data(), text->size()) < 0)
        throw EBrindleError("TAppPathsIni", "\"" + file + "\" is not a readable INI file.");
    return true;
}

} // namespace

std::vector<std::string> TAppPathsIni::defaultFiles()
{
    std::vector<std::string> files = {GetAppDataRootFolder() + "AppPaths.ini"};
    // The system's configuration folders, most important first, as the XDG base directories
    // name them.
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    // A set but empty XDG_CONFIG_DIRS falls back to /etc/xdg, as if it were unset.
    forEachWord(dirs != nullptr && *dirs != '\0' ? dirs : "/etc/xdg", ':', [&](std::string_view dir) {
        // Relative entries are skipped. "/etc/xdg:/opt/conf/" gives
        // "/etc/xdg/CorvanexInc/AppPaths.ini", then "/opt/conf/CorvanexInc/AppPaths.ini".
        if (dir.front() == '/')
            files.push_back(std::string(dir) + (dir.back() == '/' ? "" : "/") + std::string(kMakerFolder)
                            + "AppPaths.ini");
    });
    return files;
}

TAppPathsIni::TAppPathsIni(std::vector<std::string> files)
    : m_files(std::move(files))
{
}

std::optional<std::string> TAppPathsIni::findProgramPath(const std::string& programName) const
{
    for (const std::string& file : m_files) {
        // A fresh ini for each file keeps entries of an earlier file out of a later lookup.
        CSimpleIniA ini;
        if (loadIni(file, ini)) {
            // GetValue returns the "" default when the section or key is absent. A value of only
            // blanks trims to empty too, so the search goes on with the next file.
            std::string path = Trim(ini.GetValue(programName.c_str(), kPathKey, ""));
            if (!path.empty())
                return path;
        }
    }
    return std::nullopt;
}

std::string TAppPathsIni::programPath(const std::string& programName) const
{
    if (std::optional<std::string> path = findProgramPath(programName))
        return *path;
    std::string looked;
    for (const std::string& file : m_files)
        looked += (looked.empty() ? "\"" : " or \"") + file + "\"";
    throw EBrindleError("TAppPathsIni.programPath",
                        "No path is registered for \"" + programName + "\" in " + looked + ".");
}

std::string TAppPathsIni::appPathProgramName(const std::string& keyPath)
{
    // The key must be longer than the prefix, so the bare App Paths key, with no program name
    // after it, raises.
    if (keyPath.size() <= kAppPathsKey.size() || !StartsWith(keyPath, kAppPathsKey, false))
        throw EBrindleError("TAppPathsIni.readAppPath", "\"" + keyPath + "\" is not an App Paths key.");
    // "...App Paths\\ENScript.exe" gives "ENScript.exe".
    return keyPath.substr(kAppPathsKey.size());
}

std::string TAppPathsIni::readAppPath(const std::string& keyPath) const
{
    return programPath(appPathProgramName(keyPath));
}

void TAppPathsIni::registerProgram(const std::string& programName, const std::string& path) const
{
    // m_files must not be empty here: front() of an empty vector is undefined.
    const std::string& file = m_files.front();
    CSimpleIniA ini;
    // The result is ignored: a missing file starts from an empty ini, and the file's other entries
    // are kept when it exists.
    loadIni(file, ini);
    // SetValue replaces a Path already recorded for the program.
    ini.SetValue(programName.c_str(), kPathKey, path.c_str());
    std::string text;
    ini.Save(text);
    const std::string folder = folderOfFile(file);
    std::string failedPart;
    // The folders are made before the file is written, since a new user may have no configuration
    // folder yet. failedPart names the folder that could not be made.
    if (const int errnum = makeFoldersOwnerOnly(folder, failedPart); errnum != 0)
        throw EBrindleError("TAppPathsIni.registerProgram",
                            "Cannot create the folder \"" + failedPart + "\": " + systemErrorText(errnum));
    // The whole file is replaced with the saved text, owner-only.
    replaceFileOwnerOnly(file, text, "TAppPathsIni.registerProgram");
}

} // namespace brindle
