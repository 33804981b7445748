// SPDX-License-Identifier: GPL-3.0-or-later
#include "evernote/EvernotePlatform.h"

#include <filesystem>

#include "common/AppPathsIni.h"
#include "evernote/LocalClientAutomation.h"
#include "localclient/store/NotesClientGuidance.h"
#include "localclient/store/NotesStore.h"

namespace brindle {

namespace {

// Linux has no automation runtime to start: the local client's object lives in this process.
class TLinuxEvernotePlatform : public IEvernotePlatform
{
public:
    std::string readAppPath(const std::string& keyPath) override { return m_appPaths.readAppPath(keyPath); }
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
    TAppPathsIni m_appPaths;
};

} // namespace

std::unique_ptr<IEvernotePlatform> createPlatformEvernoteAccess()
{
    return std::make_unique<TLinuxEvernotePlatform>();
}

// The local notes client stands where the notes service's client stands on Windows; its own
// guidance says how the notes get into it.
std::string firstSearchGuidance()
{
    return notesClientGuidance();
}

} // namespace brindle
