// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brindle {

// Files that steer the program (the App Paths, which name the programs it starts; the notes
// store; its current account) are used only when no other user can have written them, and are
// opened without waiting: a named pipe in their place would otherwise hang every command that
// reads them.

// Opens the file for reading and returns its descriptor (the caller closes it), or -1 when there
// is no file at the path (a part of the path that is no folder is an error, named). Raises an EBrindleError naming `routine` and the path when it cannot
// be opened, when it is a folder, a pipe, a device or a socket (not a `kind`), when its group or
// everyone may write it, or when it belongs neither to the owner of its folder nor to root; the
// last two say how to put it right.
int openTrustedFile(const std::string& path, std::string_view kind, std::string_view routine);

// The whole file opened as above; nothing when there is none.
std::optional<std::string> loadTrustedFile(const std::string& path, std::string_view kind, std::string_view routine);

} // namespace brindle
