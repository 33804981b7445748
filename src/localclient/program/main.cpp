// SPDX-License-Identifier: GPL-3.0-or-later
#include <iostream>

#include <QApplication>

#include "common/CommandLine.h"
#include "common/OutputBuffer.h"
#include "common/gui/QtBridge.h"
#include "localclient/program/NotesCommandLine.h"
#include "localclient/program/gui/NoteListWindow.h"
#include "localclient/program/gui/NotesClientWindow.h"
#include "localclient/store/StoreLocation.h"

namespace {

// Without a command: the window for accounts and imports.
int runClientWindow(int& argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName("brindle-notes");
    QApplication::setDesktopFileName("brindle-notes");
    const brindle::TStorePlace place = brindle::findNotesStore();
    brindle::TNotesClientWindow window(place.path, place.notice);
    window.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    brindle::setCommandLineArguments(argc, argv);
    const bool hasDisplay = brindle::isDisplayAvailable();
    if (argc == 1 && hasDisplay)
        return runClientWindow(argc, argv);
    // Qt starts only when a window is shown; every other command runs without it.
    const brindle::TShowNotesInWindow window = [&argc, argv](const brindle::TShowNotesRequest& request) {
        QApplication application(argc, argv);
        QApplication::setApplicationName("brindle-notes");
        brindle::TNoteListWindow noteList(request);
        noteList.show();
        return QApplication::exec();
    };
    // Standard output through a buffer that remembers why a write failed, for the last check.
    brindle::TFileDescriptorBuffer output(1);
    std::ostream out(&output);
    return brindle::runNotesCommandLine(argc, argv, out, std::cerr, hasDisplay ? window : nullptr);
}
