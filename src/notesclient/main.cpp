/*
 * Starts the notes client: it stores the arguments, then runs the notes command line with a
 * callback that builds a Qt application and shows the note list window, passing that callback only
 * when a display or Qt platform seems to be set.
 */
#include <cstdlib>
#include <iostream>

#include <QApplication>

#include "common/CommandLine.h"
#include "notesclient/NoteListWindow.h"
#include "notesclient/NotesCommandLine.h"

namespace {

// True when any of the three environment variables that name an X11 or Wayland display or a Qt
// platform is set.
bool hasDisplay()
{
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr
        || std::getenv("QT_QPA_PLATFORM") != nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    brindle::setCommandLineArguments(argc, argv);
    // Qt starts only when a window is shown; every other command runs without it.
    const brindle::TShowNotesInWindow window = [&argc, argv](const brindle::TShowNotesRequest& request) {
        QApplication application(argc, argv);
        QApplication::setApplicationName("brindle-notes");
        brindle::TNoteListWindow noteList(request);
        noteList.show();
        return QApplication::exec();
    };
    return brindle::runNotesCommandLine(argc, argv, std::cout, std::cerr, hasDisplay() ? window : nullptr);
}
