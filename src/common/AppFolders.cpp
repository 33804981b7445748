// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/AppFolders.h"

#include "common/PlatformFolders.h"

namespace brindle {

namespace {

std::string withTrailingSlash(std::string folder)
{
    // An empty folder gets a separator too, so an empty input gives a lone separator. That is how
    // the root becomes the maker folder at the top of the file system.
    if (folder.empty() || !platform::isFolderSeparator(folder.back()))
        folder.push_back(platform::kFolderSeparator);
    return folder;
}

std::string fileNameOnly(std::string_view path)
{
    // Either separator counts on every platform, so "C:\\dir/tool.exe" gives "tool.exe".
    const std::size_t separator = path.find_last_of("/\\");
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

} // namespace

std::string GetModulePathName()
{
    return platform::modulePath();
}

std::string ExtractPrimaryFilename(std::string_view path)
{
    const std::string name = fileNameOnly(path);
    // With no dot, find returns npos and the whole name stays: "tool" stays "tool", while
    // ".hidden" gives an empty name.
    return name.substr(0, name.find('.'));
}

std::string GetModulePrimaryFileName()
{
    return ExtractPrimaryFilename(GetModulePathName());
}

// Brindle is always an executable, never a library, so the module and the executable are one.
std::string getExePrimaryFileNameOnly()
{
    return ExtractPrimaryFilename(GetModulePathName());
}

std::string exeFileNameOnly()
{
    return fileNameOnly(GetModulePathName());
}

std::string GetAppDataFolder()
{
    const std::string folder = platform::appDataFolder();
    // An empty folder stays empty here rather than becoming a lone separator, so callers can tell
    // that there is none.
    return folder.empty() ? folder : withTrailingSlash(folder);
}

std::string GetAppDataRootFolder()
{
    return withTrailingSlash(GetAppDataFolder()) + std::string(kMakerFolder);
}

std::string GetBaseDirectory(std::string_view subfolder)
{
    if (subfolder.empty())
        return GetAppDataRootFolder() + getExePrimaryFileNameOnly() + platform::kFolderSeparator;
    return GetAppDataRootFolder() + withTrailingSlash(std::string(subfolder));
}

std::string getAppDataDir_local(std::string_view name, std::string_view subfolder)
{
    std::string folder = GetAppDataRootFolder();
    folder += subfolder.empty() ? getExePrimaryFileNameOnly() : std::string(subfolder);
    folder += platform::kFolderSeparator;
    // With name "cache", no subfolder and an executable named "brindle", the result is root +
    // "brindle/cache/".
    if (!name.empty())
        folder += std::string(name) + platform::kFolderSeparator;
    return folder;
}

} // namespace brindle
