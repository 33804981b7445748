// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace brindle {

class TSqliteDb;

// Sets the connection up (foreign keys, WAL journal) and creates the store's tables on the
// first open. Raises when the file holds another program's database or a newer schema.
void prepareNotesSchema(TSqliteDb& db);

} // namespace brindle
