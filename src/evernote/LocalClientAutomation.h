// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "evernote/EvernoteAutomation.h"
#include "evernote/EvernotePlatform.h"

namespace brindle {

class TNotesStore;

// The local notes client's automation object: what the client's COM object is on Windows,
// over the local store. It opens the store at the first login, so that a program can start
// before any account exists. Its failures are EOleError, as a COM object's are: a refused
// login carries the descriptions of the Windows client library, a failure of the store
// EClientExplainedError (E_FAIL) with the store's message. A login that finds no store, or a
// store without accounts, fails so too, with a description that tells the user how to create an
// account and import notes.
class TLocalClientAutomation : public IEvernote
{
public:
    explicit TLocalClientAutomation(std::string storePath);
    ~TLocalClientAutomation() override;

    // Checks the account's password; on success the account becomes the client's current one,
    // whose notes the client's command-line tool shows.
    void Login(const std::u16string& userName, const std::u16string& password, std::int32_t flags) override;
    std::shared_ptr<ITagCollection> Tags() override;
    std::shared_ptr<INotebookCollection> Notebooks() override;

private:
    TNotesStore& store();
    const std::string& loggedInAccount(const char* routine) const;

    std::string m_storePath;
    std::unique_ptr<TNotesStore> m_store;
    std::optional<std::string> m_account;
};

// The brindle-notes that came with the program in `programFolder` (no trailing '/'): beside it
// once installed, at its place in the build folder else; nothing when neither is a program.
std::optional<std::string> bundledNotesClient(const std::string& programFolder);

// The local client's access for the program in `programFolder`: the App Paths files first,
// then bundledNotesClient. createPlatformEvernoteAccess is this for the running program.
std::unique_ptr<IEvernotePlatform> createLocalClientAccess(const std::string& programFolder);

// Error codes of refused logins, as the Windows client library reports them.
inline constexpr HResult kUnknownUserCode = static_cast<HResult>(0x80040E14u);
inline constexpr HResult kWrongPasswordCode = static_cast<HResult>(0x80040E0Cu);

} // namespace brindle
