// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "localclient/store/EnexReader.h"
#include "localclient/store/NotesStore.h"

namespace brindle {

class TSqliteDb;

// The notebook an export file becomes: its file name without folder and ".enex", cleaned as
// cleanedName cleans it.
std::string notebookNameForFile(const std::string& path);

// Each file becomes the notebook named after it, so two files of one name would end as one
// notebook, the second replacing the first: raises, naming `routine` and both files, when two
// of `files` would.
void checkNotebooksDiffer(const std::vector<std::string>& files, std::string_view routine);

// Raises, naming the file and the line as the import would, unless the file begins as an ENEX
// export file: its root element and its first note (if any) are read, nothing more, so a
// file of any size is judged at once.
void checkEnexStart(const std::string& path, std::string_view routine);

// Writes the notes of one export file into the account's notebook `notebook`, replacing the
// notes it had. Runs inside the caller's transaction, which the caller rolls back on error.
TImportSummary importEnexNotes(TSqliteDb& db, std::int64_t accountId, const std::string& notebook,
                               const std::string& path, const TEnexReadOptions& options);

} // namespace brindle
