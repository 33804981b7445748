// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include "evernote/EvernoteAutomation.h"

namespace brindle {

// What the Evernote client access needs from the platform, one seam per piece. Windows: the
// registry, COM and CoEvernote. Linux: AppPaths.ini and the local notes client.
class IEvernotePlatform
{
public:
    virtual ~IEvernotePlatform() = default;

    // The default value of an "App Paths" key, e.g.
    // "SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\ENScript.exe". Raises an
    // EBrindleError saying why when the key or its value cannot be read.
    virtual std::string readAppPath(const std::string& keyPath) = 0;

    virtual bool fileExists(const std::string& path) = 0;

    // Initialises the automation runtime for this thread; false when that failed.
    virtual bool initializeAutomation() = 0;
    virtual void uninitializeAutomation() = 0;

    // The client's automation object. Raises with the platform's text when it cannot be made.
    virtual std::shared_ptr<IEvernote> createEvernote() = 0;
};

// This platform's side of the seams.
std::unique_ptr<IEvernotePlatform> createPlatformEvernoteAccess();

// The box that ends the window when the notes client cannot be found: its title, and its text
// around the error's message.
struct TClientNotFoundBox
{
    std::string title;
    std::string text;
};
TClientNotFoundBox clientNotFoundBox(const std::string& errorMessage);

// What a new user does before the first search, with this platform's notes client: plain text
// of a few lines.
std::string firstSearchGuidance();

} // namespace brindle
