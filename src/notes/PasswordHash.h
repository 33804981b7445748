#pragma once

#include <string>
#include <string_view>

namespace brindle {

// Account passwords are kept only as libsodium password hashes (Argon2id with the interactive
// cost), a self-describing text that carries its own salt and cost. The password itself is
// never copied, logged or put in a message.

// Raises (naming `routine`) when the hash cannot be made, e.g. for lack of memory.
std::string hashPassword(std::string_view password, std::string_view routine);

// False for a wrong password and for a damaged hash alike.
bool passwordMatches(std::string_view password, const std::string& hash);

} // namespace brindle
