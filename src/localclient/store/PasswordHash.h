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

// A hash made as hashPassword makes them, of a random text nobody knows: checking a password
// of an unknown account against it costs what checking a real one costs, so the time a login
// takes does not tell which account names exist.
const std::string& unknownAccountHash();

} // namespace brindle
