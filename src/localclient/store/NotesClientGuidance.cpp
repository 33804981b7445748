// SPDX-License-Identifier: GPL-3.0-or-later
#include "localclient/store/NotesClientGuidance.h"

namespace brindle {

namespace {

// The shared closing advice that both missingStoreDescription and noAccountDescription append.
constexpr const char* kWhatToDo
    = "Open its window with the command brindle-notes to create an account and import your ENEX export files, "
      "or run brindle-notes add-account NAME and then brindle-notes import NAME FILE.enex; then log in with that "
      "account's name and password.";

} // namespace

std::string notesClientGuidance()
{
    // The numbered steps are separated by newlines with a blank line after the heading, and the
    // indented line continues step 2, so the text is meant to be shown as it stands in a label or
    // message box.
    return "Brindle finds your tags in the notes you exported from your notes service as ENEX files, kept by "
           "Brindle's own notes client.\n"
           "\n"
           "1. Export your notes as ENEX files: one file per notebook, or all notes in one file (Help tells how).\n"
           "2. Open the notes client: \"Brindle Notes\" in the applications menu, or the command brindle-notes. "
           "Create an account with a name and a password, drop the ENEX files on its window and click Import.\n"
           "   On the command line instead: brindle-notes add-account NAME, then brindle-notes import NAME "
           "FILE.enex...\n"
           "3. Back here, enter that account's name and password, type a search term and click SEARCH.";
}

std::string missingStoreDescription(const std::string& storePath)
{
    // The store path is quoted exactly as given, so the user sees which file was looked for.
    return "The local notes client has no notes yet (its store \"" + storePath + "\" does not exist). " + kWhatToDo;
}

std::string noAccountDescription()
{
    // Wrapped in std::string because two character pointers cannot be joined with +.
    return std::string("The local notes client has no account yet. ") + kWhatToDo;
}

} // namespace brindle
