// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace brindle {

// Account passwords are kept only as libsodium password hashes (Argon2id with the interactive
// cost), a self-describing text that carries its own salt and cost. The password itself is
// never copied, logged or put in a message.

// Passwords are hashed precomposed (Unicode NFC), the form in which the search program hands them
// over, so that a password typed with decomposed accents ("e" and a combining accent) logs in
// however it is typed.

// Hashes the password's NFC form. Raises (naming `routine`) when the hash cannot be made, e.g.
// for lack of memory.
std::string hashPassword(std::string_view password, std::string_view routine);

// True when the password as given, or its NFC form, matches the hash: hashes made before
// passwords were precomposed hold the form that was typed. False for a wrong password and for a
// damaged hash alike. Checking costs the same for every hash, the unknown account's included.
bool passwordMatches(std::string_view password, const std::string& hash);

// A hash made as hashPassword makes them, of a random text nobody knows: checking a password
// of an unknown account against it costs what checking a real one costs, so the time a login
// takes does not tell which account names exist.
const std::string& unknownAccountHash();

} // namespace brindle
