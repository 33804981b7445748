// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace brindle {

// What a new user does before the first search: export the notes as ENEX files, import them
// into an account of the local notes client (its window or its command line), log in with
// that account. Several lines of plain text for a message box or a label.
std::string notesClientGuidance();

// Why a login found no account to check, and what to do: the descriptions the local client's
// automation object gives for a store that does not exist yet and for a store without
// accounts. One paragraph each, which the login's failure passes on as it is.
std::string missingStoreDescription(const std::string& storePath);
std::string noAccountDescription();

} // namespace brindle
