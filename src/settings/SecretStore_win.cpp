// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/SecretStore.h"

#include <windows.h>

#include <wincrypt.h>

#include "common/BrindleError.h"
#include "common/SystemError.h"
#include "settings/LoginCipher.h"

namespace brindle {

namespace {

// DPAPI protects with a key that only the user's Windows login opens, so the protected password
// may sit in the settings file: a copy of the file (a backup, another machine, another user)
// does not give it back. No store has to run, and the call never waits for anything.

DATA_BLOB blobOf(std::string_view bytes)
{
    return {static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
}

// The user name enters the protection as well, so that a protected password copied beside
// another user name does not open.
std::string entropyOf(const TSecretOwner& owner)
{
    return "brindle login\n" + owner.userName;
}

std::string takeBlob(DATA_BLOB& blob)
{
    std::string bytes(reinterpret_cast<const char*>(blob.pbData), blob.cbData);
    ::SecureZeroMemory(blob.pbData, blob.cbData);
    ::LocalFree(blob.pbData);
    return bytes;
}

} // namespace

std::string_view secretStoreName()
{
    return "dpapi";
}

TSecretStoreResult storeSecret(const TSecretOwner& owner, std::string_view password)
{
    TSecretStoreResult result;
    const std::string entropy = entropyOf(owner);
    DATA_BLOB plain = blobOf(password);
    DATA_BLOB extra = blobOf(entropy);
    DATA_BLOB protectedBlob{};
    if (!::CryptProtectData(&plain, L"Brindle login", &extra, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                            &protectedBlob)) {
        result.whyNot = "DPAPI did not protect the password (Windows error " + std::to_string(::GetLastError()) + ")";
        return result;
    }
    result.kept = true;
    result.settingsText = hexOfBytes(takeBlob(protectedBlob));
    return result;
}

std::optional<std::string> lookupSecret(const TSecretOwner& owner, std::string_view settingsText)
{
    std::optional<std::string> protectedBytes = bytesOfHex(settingsText);
    if (!protectedBytes || protectedBytes->empty())
        throw EBrindleError("lookupSecret", "The stored login's protected password is damaged; enter the login again.");
    const std::string entropy = entropyOf(owner);
    DATA_BLOB in = blobOf(*protectedBytes);
    DATA_BLOB extra = blobOf(entropy);
    DATA_BLOB plain{};
    if (!::CryptUnprotectData(&in, nullptr, &extra, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &plain))
        raiseOSError(::GetLastError(),
                     "(lookupSecret) The stored login's password cannot be opened by this Windows login; enter the "
                     "login again.");
    return takeBlob(plain);
}

void clearSecret(const TSecretOwner& /*owner*/)
{
    // The protected password lives in the settings file only, which the caller rewrites.
}

} // namespace brindle
