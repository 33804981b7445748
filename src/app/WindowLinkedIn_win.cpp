// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WindowModule.h"

#include <iterator>

#include <windows.h>

#include "window/WindowProgram.h"

namespace brindle {

namespace {

// brindle.exe is a console program, so that its commands write to the console they were typed
// in. Started from Explorer, Windows made a console window just for it; the window has no use
// for that one, so it goes. A console the program shares with the shell that started it stays,
// and so does one without a window of its own (Wine's, in a terminal), which carries stderr.
void leaveConsoleMadeForTheWindow()
{
    DWORD processes[2];
    if (::GetConsoleWindow() != nullptr
        && ::GetConsoleProcessList(processes, static_cast<DWORD>(std::size(processes))) == 1)
        ::FreeConsole();
}

} // namespace

// With Qt built for Windows the window is linked into brindle.exe (Qt and its Windows platform
// plugin statically), so there is no module to load.
int runWindowModule(int argc, char** argv)
{
    leaveConsoleMadeForTheWindow();
    return runWindowProgram(argc, argv);
}

} // namespace brindle
