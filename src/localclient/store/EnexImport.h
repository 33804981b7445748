#pragma once

#include <cstdint>
#include <string>

#include "localclient/store/EnexReader.h"
#include "localclient/store/NotesStore.h"

namespace brindle {

class TSqliteDb;

// The notebook an export file becomes: its file name without folder and ".enex".
std::string notebookNameForFile(const std::string& path);

// Writes the notes of one export file into the account's notebook `notebook`, replacing the
// notes it had. Runs inside the caller's transaction, which the caller rolls back on error.
TImportSummary importEnexNotes(TSqliteDb& db, std::int64_t accountId, const std::string& notebook,
                               const std::string& path, const TEnexReadOptions& options);

} // namespace brindle
