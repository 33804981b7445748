// SPDX-License-Identifier: GPL-3.0-or-later
#include "evernote/EvernotePlatform.h"

#include <windows.h>

#include <objbase.h>

#include "common/AppPathsRegistry.h"
#include "common/WindowsText_win.h"
#include "evernote/ComAutomation_win.h"

namespace brindle {

namespace {

// The registry's App Paths and the client's COM object. COM is uninitialised only when this
// object's call initialised it: a thread in another apartment model keeps its own.
class TWindowsEvernotePlatform : public IEvernotePlatform
{
public:
    std::string readAppPath(const std::string& keyPath) override { return readAppPathFromRegistry(keyPath); }
    bool fileExists(const std::string& path) override
    {
        const DWORD attributes = GetFileAttributesW(wideFromUtf8(path).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    }
    // S_FALSE (already initialised on this thread) counts too and must be balanced like S_OK;
    // RPC_E_CHANGED_MODE is a failure and leaves nothing to undo.
    bool initializeAutomation() override
    {
        m_initialized = SUCCEEDED(CoInitialize(nullptr));
        return m_initialized;
    }
    void uninitializeAutomation() override
    {
        if (m_initialized)
            CoUninitialize();
        m_initialized = false;
    }
    std::shared_ptr<IEvernote> createEvernote() override { return com::createComEvernote(); }

private:
    bool m_initialized = false;
};

} // namespace

std::unique_ptr<IEvernotePlatform> createPlatformEvernoteAccess()
{
    return std::make_unique<TWindowsEvernotePlatform>();
}

TClientNotFoundBox clientNotFoundBox(const std::string& errorMessage)
{
    return {"Evernote Not Found",
            "Brindle will now shut down since the Evernote install directory could not be found in the system "
            "registry. Is Evernote installed on your PC?\r\n\r\nError details: \r\n"
                + errorMessage};
}

std::string firstSearchGuidance()
{
    return "Brindle finds your tags through the notes client installed on this computer.\n"
           "\n"
           "1. Install the notes client, start it once and log in to your account, so that it holds your notes.\n"
           "2. Back here, enter that account's user name and password, type a search term and click SEARCH.\n"
           "3. Pick a tag in the list or the cloud and click SHOW NOTES to see its notes in the client.";
}

} // namespace brindle
