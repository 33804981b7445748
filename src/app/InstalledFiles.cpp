/*
 * Finds files shipped with the program from the folder of the binary holding this code, preferring
 * a readable build-folder copy over the installed one.
 */
#include "app/InstalledFiles.h"

#include <dlfcn.h>
#include <unistd.h>

#include "app/InstallLayout.h"

namespace brindle {

namespace {

std::string moduleFolder()
{
    Dl_info info{};
    // Asking about this function's own address yields the file it was loaded from; on failure the
    // folder is empty and the paths stay relative.
    if (::dladdr(reinterpret_cast<const void*>(&moduleFolder), &info) == 0 || info.dli_fname == nullptr)
        return {};
    const std::string path = info.dli_fname;
    // Keeps the trailing slash; a name without one gives npos + 1, which wraps to 0, so the folder
    // is empty.
    return path.substr(0, path.find_last_of('/') + 1);
}

// The build folder's copy when there is one, else the installed one.
std::string shippedPath(const char* besideModule, const char* installedFromModule)
{
    const std::string folder = moduleFolder();
    const std::string beside = folder + besideModule;
    if (::access(beside.c_str(), R_OK) == 0)
        return beside;
    // Returned without checking that the file exists.
    return folder + installedFromModule;
}

} // namespace

std::string helpDefaultsFolder()
{
    return shippedPath(kHelpDefaultsBesideModule, kInstalledHelpDefaultsFromModule);
}

std::string defaultTutorialAddress()
{
    return "file://" + shippedPath(kTutorialBesideModule, kInstalledTutorialFromModule);
}

} // namespace brindle
