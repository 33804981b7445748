// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace brindle {

// Creates the missing folders of the path up to its last '/', for the owner alone (0700);
// existing ones are left as they are. Raises an EBrindleError naming `routine` and the folder.
void createStoreFolders(const std::string& path, std::string_view routine);

// Makes sure `path` names a file that SQLite may open as the notes store: with `create`, a
// missing file is created empty, readable by its owner only (0600), in missing folders made
// likewise (0700); without, a missing file is an error. A folder, an unreadable file or a
// file that is not a SQLite database raises an EBrindleError naming `routine` and the path.
void prepareStoreFile(const std::string& path, bool create, std::string_view routine);

} // namespace brindle
