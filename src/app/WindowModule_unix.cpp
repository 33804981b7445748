// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WindowModule.h"

#include <string>

#include <dlfcn.h>
#include <unistd.h>

#include "InstallLayout.h"
#include "common/AppFolders.h"
#include "common/BrindleError.h"
#include "common/SharedLibraryFile.h"

namespace brindle {

namespace {

using TRunWindow = int (*)(int, char**);

std::string folderOf(const std::string& path)
{
    return path.substr(0, path.find_last_of('/') + 1);
}

// Beside the program in a build folder; under the library folder once installed.
std::string findWindowModule()
{
    const std::string programFolder = folderOf(GetModulePathName());
    const std::string candidates[]
        = {programFolder + kWindowModuleFileName, programFolder + kInstalledWindowModuleFromProgram};
    for (const std::string& candidate : candidates)
        if (::access(candidate.c_str(), R_OK) == 0)
            return candidate;
    throw EBrindleError("runWindowModule",
                        "The window's module \"" + candidates[0] + "\" or \"" + candidates[1]
                            + "\" was not found. Reinstall Brindle, or run a command such as \"brindle search\".");
}

[[noreturn]] void raiseUnloadable(const std::string& path, const std::string& reason)
{
    throw EBrindleError("runWindowModule", "The window's module \"" + path + "\" cannot be loaded: " + reason);
}

// The loader maps the module's segments straight from the file: one that reaches past the end
// of a file cut short (a full disk during an update) would crash the program with SIGBUS inside
// dlopen, before any error could be reported.
void checkModuleFile(const std::string& path)
{
    if (const std::string fault = sharedLibraryFileFault(path); !fault.empty())
        raiseUnloadable(path, fault + " Reinstall Brindle, or run a command such as \"brindle search\".");
}

} // namespace

int runWindowModule(int argc, char** argv)
{
    const std::string path = findWindowModule();
    checkModuleFile(path);
    // Never closed: the module's code runs until the program ends.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        raiseUnloadable(path, ::dlerror());
    const auto run = reinterpret_cast<TRunWindow>(::dlsym(module, kWindowEntryPoint));
    if (run == nullptr)
        throw EBrindleError("runWindowModule", "The window's module \"" + path + "\" has no entry point.");
    return run(argc, argv);
}

} // namespace brindle
