// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>

#include "common/AppPathsRegistry.h"
#include "common/BrindleError.h"
#include "evernote/EvernotePlatform.h"

namespace brindle {

namespace {

// Stands in until the client's COM automation object is built in: App Paths come from the
// registry as they will, and the automation runtime reports that it cannot start.
class TRegistryOnlyEvernotePlatform : public IEvernotePlatform
{
public:
    std::string readAppPath(const std::string& keyPath) override { return readAppPathFromRegistry(keyPath); }
    bool fileExists(const std::string& path) override
    {
        std::error_code ignored;
        return std::filesystem::is_regular_file(path, ignored);
    }
    bool initializeAutomation() override { return false; }
    void uninitializeAutomation() override { }
    std::shared_ptr<IEvernote> createEvernote() override
    {
        throw EBrindleError("createEvernote",
                            "This build of Brindle cannot reach the notes client's automation object.");
    }
};

} // namespace

std::unique_ptr<IEvernotePlatform> createPlatformEvernoteAccess()
{
    return std::make_unique<TRegistryOnlyEvernotePlatform>();
}

std::string firstSearchGuidance()
{
    return "Install the notes service's Windows client and log in to it once; Brindle then finds it "
           "through the registry.";
}

} // namespace brindle
