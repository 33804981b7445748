// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/InstalledFiles.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include <dlfcn.h>
#include <unistd.h>

#include "InstallLayout.h"
#include "window/FileAddress.h"

namespace brindle {

namespace {

// Absolute, since the loader names a module as it was asked for it, which may be a path
// relative to the folder the program was started in; a file address needs the whole path.
std::string moduleFolder()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void*>(&moduleFolder), &info) == 0 || info.dli_fname == nullptr)
        return {};
    std::error_code failed;
    const std::filesystem::path path = std::filesystem::weakly_canonical(info.dli_fname, failed);
    if (failed)
        return {};
    return path.parent_path().string() + "/";
}

// The build folder's copy when there is one, else the installed one.
std::string shippedPath(const char* besideModule, const char* installedFromModule)
{
    const std::string folder = moduleFolder();
    const std::string beside = folder + besideModule;
    if (::access(beside.c_str(), R_OK) == 0)
        return beside;
    return folder + installedFromModule;
}

} // namespace

std::string helpDefaultsFolder()
{
    return shippedPath(kHelpDefaultsBesideModule, kInstalledHelpDefaultsFromModule);
}

std::string defaultTutorialAddress()
{
    return fileAddress(shippedPath(kTutorialBesideModule, kInstalledTutorialFromModule));
}

} // namespace brindle
