// SPDX-License-Identifier: GPL-3.0-or-later
#include "localclient/store/PasswordHash.h"

#include <sodium.h>

#include "common/BrindleError.h"
#include "common/WideString.h"

namespace brindle {

namespace {

void initSodium(std::string_view routine)
{
    // sodium_init() is safe to call again, but once is enough; a static is initialised once
    // even with several threads.
    static const int initResult = sodium_init();
    if (initResult < 0)
        throw EBrindleError(routine, "Cannot initialise the password library.");
}

// An empty view may carry no pointer at all.
const char* bytesOf(std::string_view text)
{
    return text.empty() ? "" : text.data();
}

// The password's NFC form, wiped when it goes out of scope.
class TPrecomposedPassword
{
public:
    explicit TPrecomposedPassword(std::string_view password)
        : m_text(precomposedUtf8(password))
    {
    }
    ~TPrecomposedPassword() { sodium_memzero(m_text.data(), m_text.size()); }
    TPrecomposedPassword(const TPrecomposedPassword&) = delete;
    TPrecomposedPassword& operator=(const TPrecomposedPassword&) = delete;
    std::string_view text() const { return m_text; }

private:
    std::string m_text;
};

bool formMatches(std::string_view password, const std::string& hash)
{
    return crypto_pwhash_str_verify(hash.c_str(), bytesOf(password), password.size()) == 0;
}

} // namespace

std::string hashPassword(std::string_view password, std::string_view routine)
{
    initSodium(routine);
    const TPrecomposedPassword precomposed(password);
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, bytesOf(precomposed.text()), precomposed.text().size(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw EBrindleError(routine, "Cannot hash the password: not enough memory.");
    return hash;
}

const std::string& unknownAccountHash()
{
    // Written down rather than made at run time: making one costs as much as a login, which
    // would make the first unknown name of every process the slowest login of all.
    static const std::string hash
        = "$argon2id$v=19$m=65536,t=2,p=1$oA5Fb+111wGJJwUnj35Cuw$3yO4EHjcrHruCUCvtC3jLFztJ49eVybdIJMDvd2ov34";
    return hash;
}

bool passwordMatches(std::string_view password, const std::string& hash)
{
    initSodium("passwordMatches");
    const TPrecomposedPassword precomposed(password);
    // Both forms are checked only when they differ, whatever the first check gives, so that the
    // time taken does not depend on the account.
    const bool asGiven = formMatches(password, hash);
    const bool asPrecomposed = precomposed.text() != password && formMatches(precomposed.text(), hash);
    return asGiven || asPrecomposed;
}

} // namespace brindle
