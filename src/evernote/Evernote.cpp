// SPDX-License-Identifier: GPL-3.0-or-later
#include "evernote/Evernote.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "common/Shell.h"
#include "common/ShellArguments.h"
#include "common/TextHelpers.h"
#include "common/WideString.h"

namespace brindle {

namespace {

// The program's file name is appended to this prefix, e.g. "...\App Paths\ENScript.exe".
constexpr const char* kAppPathsKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

// The descriptions the client library gives when it refuses a login; compared as whole texts.
constexpr const char* kUnknownUserDescription = "A syntax error occurred trying to evaluate a query string";
constexpr const char* kWrongPasswordDescription = "An invalid field name was used in a query string";

// Reads one program's App Paths entry and checks that its file exists. Every failure comes back
// as EEvernoteNotFound, its first line naming the entry and the second saying what went wrong;
// a platform that explains a missing client in its own words raises EEvernoteNotFound itself,
// which passes unchanged.
std::string locateProgram(IEvernotePlatform& platform, const std::string& exeName, const std::string& upperName)
{
    // The EBrindleError for a missing file is caught below as a std::exception and wrapped, so its
    // message becomes the second line under "Unable to find the registry key for ENScript.EXE.".
    try {
        std::string path = platform.readAppPath(kAppPathsKey + exeName);
        if (!platform.fileExists(path))
            throw EBrindleError("TEvernoteWindowsAPI.Create",
                                "Unable to find " + upperName + " at the given path: " + path);
        return path;
    } catch (const EEvernoteNotFound&) {
        throw;
    } catch (const std::exception& e) {
        throw EEvernoteNotFound("TEvernoteWindowsAPI.Create",
                                "Unable to find the registry key for " + upperName + ".\r\n" + e.what());
    }
}

// Maps the two known refusals to short texts; anything else shows its code in upper-case hex
// without padding, e.g. E_FAIL gives "80004005". Sixteen bytes hold the eight digits and the
// terminator.
std::string loginFailureText(const EOleError& error, const std::string& userName)
{
    const std::string description = error.description();
    if (localeEquals(description, kUnknownUserDescription, false))
        return "Invalid user name: " + userName;
    if (localeEquals(description, kWrongPasswordDescription, false))
        return "Invalid password";
    char code[16];
    std::snprintf(code, sizeof code, "%" PRIX32, static_cast<std::uint32_t>(error.errorCode()));
    return "Login failed with an OleException with the error code(" + std::string(code)
        + ") and message: " + description + ".  Correct Evernote DLL in use?";
}

} // namespace

TEvernoteWindowsAPI::TEvernoteWindowsAPI(std::unique_ptr<IEvernotePlatform> platform)
    : m_platform(std::move(platform))
{
    // Both programs are located before the automation runtime starts, so a missing program raises
    // while there is nothing yet to undo.
    m_enscriptExePath = locateProgram(*m_platform, "ENScript.exe", "ENScript.EXE");
    m_evernoteExePath = locateProgram(*m_platform, "Evernote.exe", "Evernote.EXE");
    if (!m_platform->initializeAutomation())
        throw EBrindleError("TEvernoteWindowsAPI.Create", "Coinitialization of the COM library failed.");
    m_isComInitialized = true;
    try {
        // The destructor does not run when a constructor throws, so a failed creation must
        // uninitialise the runtime here.
        m_evernote = m_platform->createEvernote();
    } catch (...) {
        m_platform->uninitializeAutomation();
        throw;
    }
}

TEvernoteWindowsAPI::~TEvernoteWindowsAPI()
{
    // The automation object is released before the runtime is uninitialised, because it still
    // depends on that runtime.
    m_evernote.reset();
    if (m_isComInitialized)
        m_platform->uninitializeAutomation();
}

void TEvernoteWindowsAPI::Initialize(const std::string& userName, const std::string& password)
{
    // The trimmed values are stored; the user name is kept for the failure text and the userName()
    // accessor. Both cross to the client as UTF-16 converted from UTF-8.
    m_userName = Trim(userName);
    if (m_userName.empty())
        throw EBrindleError("TEvernoteWindowsAPI.initialize", "The user name is empty.");
    m_password = Trim(password);
    if (m_password.empty())
        throw EBrindleError("TEvernoteWindowsAPI.initialize", "The password is empty.");
    try {
        m_evernote->Login(StringToWideString(m_userName, kCodePageUtf8), StringToWideString(m_password, kCodePageUtf8),
                          0);
    } catch (const EClientExplainedError& e) {
        throw EAuthenticationFailure(withoutRoutines(e.what()));
    } catch (const EOleError& e) {
        throw EAuthenticationFailure(loginFailureText(e, m_userName));
    } catch (const std::exception& e) {
        throw EAuthenticationFailure("Login failed with a regular Exception with the error message: "
                                     + std::string(e.what())
                                     + "\r\nDo you have a valid Internet connection currently?");
    }
}

void TEvernoteWindowsAPI::getTagsSimple(TDynamicStringArray& tagNames)
{
    static constexpr char routine[] = "TEvernoteWindowsAPI.getTagsSimple";
    // Cleared first, so a count of zero or less leaves the array empty. A throw partway through
    // leaves it resized, with the slots from the failing position onwards empty.
    tagNames.clear();
    const std::shared_ptr<ITagCollection> tags = m_evernote->Tags();
    if (!tags)
        throw EBrindleError(routine, "The client returned no tag collection.");
    const std::int32_t count = tags->Count();
    if (count <= 0)
        return;
    tagNames.resize(static_cast<std::size_t>(count));
    // The collection counts from 1 and the array from 0, e.g. a count of 3 fills slots 0 to 2 from
    // Item(1) to Item(3).
    for (std::int32_t i = 1; i <= count; ++i) {
        // A collection may answer with success and still hand over no object.
        const std::shared_ptr<ITag> tag = tags->Item(i);
        if (!tag)
            throw EBrindleError(routine,
                                "The tag collection returned no tag at position " + std::to_string(i) + " of "
                                    + std::to_string(count) + ".");
        // Kept whole, as UTF-8: Windows' 8-bit ANSI code page would turn every character outside it
        // into '?', and a tag so named would neither match its terms nor show its notes.
        tagNames[static_cast<std::size_t>(i - 1)] = WideStringToString(tag->Name(), kCodePageUtf8);
    }
}

void TEvernoteWindowsAPI::getNotebooks(int maxCount, TDynamicEvernoteNotebookIntfArray& notebooks)
{
    // A null collection is rejected by the helper, not here.
    notebooks = notebookIntfCollToIntfArray(m_evernote->Notebooks(), maxCount);
}

TDynamicEvernoteNotebookIntfArray
TEvernoteWindowsAPI::notebookIntfCollToIntfArray(const std::shared_ptr<INotebookCollection>& collection, int maxCount)
{
    static constexpr char routine[] = "TEvernoteWindowsAPI.notebookIntfCollToIntfArray";
    if (!collection)
        throw EBrindleError(routine, "The notebooks interface object is unassigned.");
    TDynamicEvernoteNotebookIntfArray notebooks;
    // Clamped at 0 because a negative maxCount would become a huge size_t. With maxCount 0 or
    // less, the enumerator is still fetched and reset, but the loop never runs.
    notebooks.reserve(static_cast<std::size_t>(std::max(maxCount, 0)));
    const auto enumerator = std::dynamic_pointer_cast<IEnumVariant>(collection->NewEnum());
    if (!enumerator)
        throw EBrindleError(routine, "The interface returned by _NewEnum does not suupport IEnumVariant.");
    // Resetting starts the walk at the first notebook, wherever the enumerator stood.
    if (failed(enumerator->Reset()))
        throw EBrindleError(routine, "The OleVariant enumerator reset() call failed.");
    // With maxCount 2 and five notebooks, Next is called twice and the rest are never fetched.
    while (static_cast<int>(notebooks.size()) < maxCount) {
        std::shared_ptr<IAutomationObject> item;
        const HResult result = enumerator->Next(item);
        if (failed(result))
            throw EBrindleError(routine, "The OleVariant enumerator next() call failed.");
        // S_FALSE, or S_OK from an enumerator that delivered nothing: the walk is over.
        if (result != kS_OK || !item)
            break;
        // An item that is not a notebook raises instead of being skipped, so the result never
        // silently drops entries.
        auto notebook = std::dynamic_pointer_cast<INotebook>(item);
        if (!notebook)
            throw EBrindleError(routine,
                                "The OleVariant enumerator fetched a Variant that did not support the INotebook "
                                "interface.");
        notebooks.push_back(std::move(notebook));
    }
    return notebooks;
}

TDynamicStringArray notebookIntfArrayToStringArray(const TDynamicEvernoteNotebookIntfArray& notebooks)
{
    // One UTF-8 name for each notebook, in the array's order.
    TDynamicStringArray names;
    names.reserve(notebooks.size());
    for (const auto& notebook : notebooks)
        names.push_back(WideStringToString(notebook->Name(), kCodePageUtf8));
    return names;
}

std::string showNotesParameters(const std::string& tagName)
{
    // The string_view is given an explicit length of 3 so that the zero byte counts as one of the
    // characters searched for; a plain literal would end at that byte.
    if (tagName.find_first_of(std::string_view("\0\r\n", 3)) != std::string::npos)
        throw EBrindleError("TEvernoteWindowsAPI.showNotesInWindowsClientTaggedWith",
                            "The tag name holds a line "
                            "break or a zero byte, which a command line cannot carry.");
    // For the tag Travel this gives: showNotes /q "tag:\"Travel\"".
    return "showNotes /q \"tag:\\\"" + escapeInsideQuotes(tagName) + "\\\"\"";
}

void TEvernoteWindowsAPI::showNotesInWindowsClientTaggedWith(const std::string& tagName)
{
    // The program path is quoted so that a folder name with spaces still reaches the shell as one
    // path.
    shellExecuteApplication("\"" + m_enscriptExePath + "\"", showNotesParameters(tagName), true);
}

} // namespace brindle
