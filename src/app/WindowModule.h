// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace brindle {

// Opens the window: loads the window's module, which holds all of the program's Qt code, and
// runs it until the window closes. The command line never calls this, so a headless command
// loads no Qt library at all. Returns the window's exit code; a module that cannot be loaded
// raises an error naming it. On Windows the window is linked into the program instead, or absent.
int runWindowModule(int argc, char** argv);

} // namespace brindle
