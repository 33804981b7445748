// SPDX-License-Identifier: GPL-3.0-or-later
// The window module's one exported function: the program entry of the window, which `brindle`
// loads and calls when it starts without a command.

#include "window/WindowProgram.h"

extern "C" __attribute__((visibility("default"))) int brindleRunWindow(int argc, char** argv)
{
    return brindle::runWindowProgram(argc, argv);
}
