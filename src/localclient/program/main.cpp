#include <iostream>

#include <QApplication>

#include "common/CommandLine.h"
#include "common/gui/QtBridge.h"
#include "localclient/program/NoteListWindow.h"
#include "localclient/program/NotesCommandLine.h"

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
    return brindle::runNotesCommandLine(argc, argv, std::cout, std::cerr, brindle::isDisplayAvailable() ? window : nullptr);
}
