// The window module's one exported function: the program entry of the window, which `brindle`
// loads and calls when it starts without a command.

#include <iostream>

#include "app/mainSorrel.h"
#include "common/CommandLine.h"
#include "common/gui/GuardedApplication.h"
#include "common/gui/QtBridge.h"

extern "C" __attribute__((visibility("default"))) int brindleRunWindow(int argc, char** argv)
{
    // The module keeps its own copy of the common services, so it learns the command line too.
    brindle::setCommandLineArguments(argc, argv);
    if (!brindle::isDisplayAvailable()) {
        std::cerr << "brindle: there is no display to open the window on; \"brindle search\" searches without "
                     "one (see \"brindle --help\").\n";
        return 2;
    }
    brindle::TGuardedApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Brindle"));
    brindle::TfrmMainSorrel window;
    window.show();
    return QApplication::exec();
}
