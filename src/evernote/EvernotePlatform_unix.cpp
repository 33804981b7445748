// SPDX-License-Identifier: GPL-3.0-or-later
#include "evernote/EvernotePlatform.h"

#include <filesystem>
#include <optional>
#include <unistd.h>

#include "InstallLayout.h"
#include "common/AppFolders.h"
#include "common/AppPathsIni.h"
#include "common/FileIO.h"
#include "evernote/Evernote.h"
#include "evernote/LocalClientAutomation.h"
#include "localclient/store/NotesClientGuidance.h"
#include "localclient/store/NotesStore.h"

namespace brindle {

namespace {

constexpr const char* kFix = "Install Brindle's package, which brings brindle-notes, or run \"brindle-notes register\" "
                             "with the brindle-notes you use.";

bool isProgram(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored) && ::access(path.c_str(), X_OK) == 0;
}

std::string quotedList(const std::vector<std::string>& items)
{
    std::string list;
    for (const std::string& item : items)
        list += (list.empty() ? "\"" : "\" or \"") + item;
    return list + "\"";
}

std::vector<std::string> bundledClientPlaces(const std::string& programFolder)
{
    return {programFolder + '/' + kNotesClientFileName, programFolder + '/' + kBuiltNotesClientFromProgram};
}

// Linux has no automation runtime to start: the local client's object lives in this process.
// The client is Brindle's own: an App Paths entry may name another one, and without an entry it is
// the brindle-notes that came with this program.
class TLinuxEvernotePlatform : public IEvernotePlatform
{
public:
    explicit TLinuxEvernotePlatform(std::string programFolder)
        : m_programFolder(std::move(programFolder))
    {
    }

    // Both App Paths entries name the one client program. A registered client that is not there
    // is named, never replaced by the bundled one: the user chose it.
    std::string readAppPath(const std::string& keyPath) override
    {
        static constexpr char routine[] = "TLinuxEvernotePlatform.readAppPath";
        if (std::optional<std::string> registered = registeredClient(keyPath)) {
            if (!fileExists(*registered))
                throw EEvernoteNotFound(routine,
                                        "App Paths (" + quotedList(m_appPaths.files()) + ") name the notes client \""
                                            + *registered + "\", which is not there or is no program. " + kFix);
            return *registered;
        }
        if (std::optional<std::string> bundled = bundledNotesClient(m_programFolder))
            return *bundled;
        throw EEvernoteNotFound(routine,
                                "No notes client was found: brindle-notes is not installed beside this program (at "
                                    + quotedList(bundledClientPlaces(m_programFolder)) + ") and no App Paths file ("
                                    + quotedList(m_appPaths.files()) + ") names one. " + kFix);
    }
    bool fileExists(const std::string& path) override
    {
        std::error_code ignored;
        return std::filesystem::is_regular_file(path, ignored);
    }
    bool initializeAutomation() override { return true; }
    void uninitializeAutomation() override { }
    std::shared_ptr<IEvernote> createEvernote() override
    {
        return std::make_shared<TLocalClientAutomation>(TNotesStore::defaultPath());
    }

private:
    // An App Paths file that cannot be used (another user may have written it) is refused, its
    // message as it is: the client it names is never passed over for the bundled one.
    std::optional<std::string> registeredClient(const std::string& keyPath) const
    {
        try {
            return m_appPaths.findProgramPath(TAppPathsIni::appPathProgramName(keyPath));
        } catch (const EBrindleError& e) {
            throw EEvernoteNotFound(e.what());
        }
    }

    std::string m_programFolder;
    TAppPathsIni m_appPaths;
};

} // namespace

std::optional<std::string> bundledNotesClient(const std::string& programFolder)
{
    for (const std::string& place : bundledClientPlaces(programFolder))
        if (isProgram(place))
            return std::filesystem::weakly_canonical(place).string();
    return std::nullopt;
}

std::unique_ptr<IEvernotePlatform> createLocalClientAccess(const std::string& programFolder)
{
    return std::make_unique<TLinuxEvernotePlatform>(programFolder);
}

std::unique_ptr<IEvernotePlatform> createPlatformEvernoteAccess()
{
    return createLocalClientAccess(folderOfFile(GetModulePathName()));
}

TClientNotFoundBox clientNotFoundBox(const std::string& errorMessage)
{
    return {"Notes Client Not Found",
            "Brindle will now shut down: it takes the tags from its notes client, brindle-notes, and could not find "
            "it.\n\n"
                + withoutRoutines(errorMessage)};
}

// The local notes client stands where the notes service's client stands on Windows; its own
// guidance says how the notes get into it.
std::string firstSearchGuidance()
{
    return notesClientGuidance();
}

} // namespace brindle
