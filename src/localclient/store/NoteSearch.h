// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "localclient/store/NoteQuery.h"
#include "localclient/store/NotesStore.h"

namespace brindle {

class TSqliteDb;

// The account's notes matching every term of the query, newest first, then by title.
std::vector<TNoteSummary> searchNotes(const TSqliteDb& db, std::int64_t accountId, const TNoteQuery& query);

} // namespace brindle
