// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace brindle {

// The program with its window: the guarded application titled "Brindle", the help code, the
// plain message dialog for launch failures, the help folder seeded, the main window until it
// closes. Returns the program's exit code; 2 when no display can be opened.
int runWindowProgram(int argc, char** argv);

} // namespace brindle
