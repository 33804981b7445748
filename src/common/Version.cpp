// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/Version.h"

#include <filesystem>
#include <system_error>

#include "common/AppFolders.h"
#include "common/BrindleError.h"
#include "common/VersionNumbers.h"

namespace brindle {

namespace {

bool isOwnExecutable(const std::string& fileName)
{
    std::error_code error;
    // A file that does not exist is not our executable; `error` then only says so.
    return std::filesystem::equivalent(fileName, GetModulePathName(), error) && !error;
}

} // namespace

std::string getEXEVersionInfoAsString(const std::string& fileName)
{
    if (!fileName.empty() && !isOwnExecutable(fileName))
        throw EBrindleError("getEXEVersionInfoAsString",
                            "The file \"" + fileName + "\" carries no version information.");
    return std::to_string(BRINDLE_VERSION_MAJOR) + '.' + std::to_string(BRINDLE_VERSION_MINOR) + '.'
        + std::to_string(BRINDLE_VERSION_PATCH) + '.' + std::to_string(BRINDLE_VERSION_TWEAK);
}

} // namespace brindle
