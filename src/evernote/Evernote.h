// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/BrindleError.h"
#include "common/Types.h"
#include "evernote/EvernoteAutomation.h"
#include "evernote/EvernotePlatform.h"

namespace brindle {

// The notes client or its command-line tool is not installed where App Paths say.
class EEvernoteNotFound : public EBrindleError
{
public:
    using EBrindleError::EBrindleError;
};

// A login attempt failed.
class EAuthenticationFailure : public EBrindleError
{
public:
    using EBrindleError::EBrindleError;
};

using TDynamicEvernoteNotebookIntfArray = std::vector<std::shared_ptr<INotebook>>;

// The program's one link to the notes client: finds its two programs, owns its automation
// object, logs in, lists tag names and notebooks, and asks the client's command-line tool to
// show the notes of a tag.
class TEvernoteWindowsAPI
{
public:
    // Locates both programs, initialises the automation runtime and creates the client's
    // automation object. Raises EEvernoteNotFound when either program is missing.
    explicit TEvernoteWindowsAPI(std::unique_ptr<IEvernotePlatform> platform);
    ~TEvernoteWindowsAPI();

    TEvernoteWindowsAPI(const TEvernoteWindowsAPI&) = delete;
    TEvernoteWindowsAPI& operator=(const TEvernoteWindowsAPI&) = delete;

    // Logs in. Raises EBrindleError for an empty user name or password and
    // EAuthenticationFailure when the client refuses the login; a failure the client explains
    // itself (EClientExplainedError) reaches the user in the client's words.
    void Initialize(const std::string& userName, const std::string& password);

    // All tag names in the collection's order, as they come: not trimmed, de-duplicated or sorted.
    // Raises when the client hands over no collection or no tag where it reported one.
    void getTagsSimple(TDynamicStringArray& tagNames);

    void getNotebooks(int maxCount, TDynamicEvernoteNotebookIntfArray& notebooks);
    static TDynamicEvernoteNotebookIntfArray
    notebookIntfCollToIntfArray(const std::shared_ptr<INotebookCollection>& collection, int maxCount);

    // Starts the client's command-line tool on the notes that carry the tag; does not wait.
    // A launch failure is shown to the user, not raised. A tag with a zero byte or a line break
    // cannot be passed on a command line and raises an EBrindleError.
    void showNotesInWindowsClientTaggedWith(const std::string& tagName);

    const std::string& evernoteExePath() const { return m_evernoteExePath; }
    const std::string& enscriptExePath() const { return m_enscriptExePath; }
    const std::string& userName() const { return m_userName; }

private:
    std::string m_evernoteExePath;
    std::string m_enscriptExePath;
    std::string m_userName;
    std::string m_password;
    bool m_isComInitialized = false;
    std::unique_ptr<IEvernotePlatform> m_platform;
    std::shared_ptr<IEvernote> m_evernote;
};

TDynamicStringArray notebookIntfArrayToStringArray(const TDynamicEvernoteNotebookIntfArray& notebooks);

// The parameter string that asks the command-line tool to show the notes carrying the tag:
// showNotes /q "tag:\"Travel\"", quoted so that the tool receives the query as one argument.
std::string showNotesParameters(const std::string& tagName);

} // namespace brindle
