// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace brindle {

// The store is data, not configuration: it lives in the user's data folder,
// $XDG_DATA_HOME (an absolute path, else ~/.local/share) + "CorvanexInc/notes/notes.sqlite".
// Without either variable it stays at the old place.
std::string notesStoreDataPath();

// Where stores were kept before: <app-data>/CorvanexInc/notes/notes.sqlite.
std::string oldNotesStorePath();

struct TStorePlace
{
    std::string path;
    std::string notice; // for the user; empty when there is nothing to say
};

// The store to use. A store found only at the old place is moved to the data folder first,
// with the file of its current account. The move copies the store while holding it locked,
// so nothing is lost: when another program has it open, or the copy or the folders cannot be
// made, the old place stays in use and the notice says why; the move is tried again at the
// next call. A copy the old place cannot give up is left there, and the notice names it.
TStorePlace findNotesStore();

} // namespace brindle
