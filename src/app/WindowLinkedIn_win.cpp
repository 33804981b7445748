// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WindowModule.h"

#include "window/WindowProgram.h"

namespace brindle {

// With Qt built for Windows the window is linked into brindle.exe (Qt and its Windows platform
// plugin statically), so there is no module to load.
int runWindowModule(int argc, char** argv)
{
    return runWindowProgram(argc, argv);
}

} // namespace brindle
