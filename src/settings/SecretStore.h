// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brindle {

// The desktop's store for secrets, which keeps the stored login's password out of the settings
// folder (and so out of any backup of it). One implementation per platform, chosen by the build:
// SecretStore_unix.cpp talks to the Secret Service on the D-Bus session bus (GNOME Keyring,
// KWallet) through libsecret; SecretStore_win.cpp protects the password with the user's DPAPI
// key, which only the user's Windows login opens.

// Whose password: one entry per settings file and user name, so that two installations (or two
// settings folders) of one user never overwrite each other's password.
struct TSecretOwner
{
    std::string settingsFile;
    std::string userName;
};

// What storeSecret did. When the store kept the password, settingsText is what the settings file
// must keep for lookupSecret (empty for the Secret Service, which holds the password itself; the
// protected password in hexadecimal for DPAPI). Otherwise whyNot says why no store took it: none
// runs, it cannot be reached, or it refused.
struct TSecretStoreResult
{
    bool kept = false;
    std::string settingsText;
    std::string whyNot;
};

// The name the settings file records for this system's store: "secret-service" or "dpapi".
std::string_view secretStoreName();

// Keeps the password for the owner, replacing any it had. Never raises for a store that is
// missing or refuses (that is the result's whyNot); never waits longer than kSecretStoreWaitSeconds.
TSecretStoreResult storeSecret(const TSecretOwner& owner, std::string_view password);

// The owner's password, given the settingsText storeSecret returned; nothing when the store holds
// none for the owner. Raises an EBrindleError when the store cannot be reached or refuses.
std::optional<std::string> lookupSecret(const TSecretOwner& owner, std::string_view settingsText);

// Removes the owner's password from the store; a missing one is no error. Raises an EBrindleError
// when the store cannot be reached or refuses.
void clearSecret(const TSecretOwner& owner);

// The longest a call waits for the store, an unlock prompt that a person answers included.
inline constexpr int kSecretStoreWaitSeconds = 60;

} // namespace brindle
