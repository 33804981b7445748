// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "localclient/store/NotesStore.h"

namespace brindle {

// What `showNotes` found: the notes, the store they are in (for their content) and the query.
struct TShowNotesRequest
{
    std::string query;
    std::vector<TNoteSummary> notes;
    TNotesStore* store = nullptr;
};

// Shows the notes in a window and returns the exit code once it is closed. Given only when a
// display is at hand; without one `showNotes` prints the list.
using TShowNotesInWindow = std::function<int(const TShowNotesRequest&)>;

// The local notes client's command line, `brindle-notes`: accounts, ENEX import, tag and
// notebook lists, App Paths registration, and `showNotes /q QUERY` as the client's
// command-line tool takes it. Every error ends here as one line on err and an exit code
// (0 success, 1 error while working, 2 usage error).
int runNotesCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                        const TShowNotesInWindow& window);

// Names `self` in the user's App Paths file as the notes client and its command-line tool. With
// `onlyWhenNone`, only when no App Paths file names a client yet: an import then makes the client
// that holds the notes the one Brindle uses, without taking over another's entry. Returns the
// line that tells so, or nothing when it registered nothing. A file that cannot be trusted raises.
std::optional<std::string> registerNotesClient(const std::string& self, bool onlyWhenNone);

// One line per note for a terminal: date, notebook, title, separated by TABs.
std::string formatNoteLine(const TNoteSummary& note);

// "20240102T030405Z" as "2024-01-02 03:04"; other texts as they are.
std::string displayDate(const std::string& stamp);

} // namespace brindle
