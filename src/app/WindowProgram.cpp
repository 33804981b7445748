#include "app/WindowProgram.h"

#include <iostream>

#include <QTimer>

#include "app/InstalledFiles.h"
#include "app/mainSorrel.h"
#include "common/CommandLine.h"
#include "common/gui/GuardedApplication.h"
#include "common/gui/MessageDialogPresenter.h"
#include "common/gui/QtBridge.h"
#include "common/gui/TerminationSignals.h"
#include "help/HelpCode.h"

namespace brindle {

int runWindowProgram(int argc, char** argv)
{
    // The window's module keeps its own copy of the common services, so it learns the command
    // line too.
    setCommandLineArguments(argc, argv);
    if (!isDisplayAvailable()) {
        std::cerr << "brindle: there is no display to open the window on; \"brindle search\" searches without "
                     "one (see \"brindle --help\").\n";
        return 2;
    }
    TGuardedApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Brindle"));
    QGuiApplication::setDesktopFileName(QStringLiteral("brindle"));
    const TTerminationSignals terminationSignals;
    TMessageDialogPresenter presenter;
    setUserMessagePresenter(&presenter);
    const THelpCodeScope helpCode;
    // First thing in the event loop, so that a failure reaches the error dialog and the window
    // still opens; a help panel without its document says so itself.
    QTimer::singleShot(0, &application, [] { seedHelpDocuments(helpDefaultsFolder()); });
    int exitCode = 0;
    {
        TfrmMainSorrel window;
        window.show();
        exitCode = QApplication::exec();
    }
    setUserMessagePresenter(nullptr);
    return exitCode;
}

} // namespace brindle
