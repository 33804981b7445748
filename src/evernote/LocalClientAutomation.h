// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "evernote/EvernoteAutomation.h"

namespace brindle {

class TNotesStore;

// The local notes client's automation object: what the client's COM object is on Windows,
// over the local store. It opens the store at the first login, so that a program can start
// before any account exists. Its failures are EOleError, as a COM object's are: a refused
// login carries the descriptions of the Windows client library, anything else E_FAIL and the
// store's message. A login that finds no store, or a store without accounts, fails with E_FAIL
// and a description that tells the user how to create an account and import notes.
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

// Error codes of refused logins, as the Windows client library reports them.
inline constexpr HResult kUnknownUserCode = static_cast<HResult>(0x80040E14u);
inline constexpr HResult kWrongPasswordCode = static_cast<HResult>(0x80040E0Cu);

} // namespace brindle
