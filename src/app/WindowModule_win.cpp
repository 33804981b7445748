// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WindowModule.h"

#include "common/BrindleError.h"

namespace brindle {

// This Windows build is the headless program alone: it links no Qt, so it has no window to
// open. A build configured with BRINDLE_WINDOWS_GUI links the window in instead of this file.
int runWindowModule(int, char**)
{
    throw EBrindleError("runWindowModule",
                        "This build of Brindle has no window; run a command such as "
                        "\"brindle search\" (\"brindle --help\" lists them).");
}

} // namespace brindle
