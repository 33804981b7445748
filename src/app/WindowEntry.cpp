// The window module's one exported function: the program entry of the window, which `brindle`
// loads and calls when it starts without a command.

#include <iostream>
#include <string>

#include <QTimer>

#include "app/InstalledFiles.h"
#include "app/mainSorrel.h"
#include "common/CommandLine.h"
#include "common/UserMessagePresenter.h"
#include "common/gui/GuardedApplication.h"
#include "common/gui/MessageBox.h"
#include "common/gui/QtBridge.h"
#include "help/HelpCode.h"

namespace brindle {
namespace {

// Launch failures and other notices the user must read, in the plain message dialog.
class TMessageDialogPresenter : public IUserMessagePresenter
{
public:
    void showMessage(const std::string& text) override { MessageBox::plain(toQString(text)); }
};

} // namespace
} // namespace brindle

extern "C" __attribute__((visibility("default"))) int brindleRunWindow(int argc, char** argv)
{
    using namespace brindle;
    // The module keeps its own copy of the common services, so it learns the command line too.
    setCommandLineArguments(argc, argv);
    if (!isDisplayAvailable()) {
        std::cerr << "brindle: there is no display to open the window on; \"brindle search\" searches without "
                     "one (see \"brindle --help\").\n";
        return 2;
    }
    TGuardedApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Brindle"));
    QGuiApplication::setDesktopFileName(QStringLiteral("brindle"));
    TMessageDialogPresenter presenter;
    setUserMessagePresenter(&presenter);
    const THelpCodeScope helpCode;
    // First thing in the event loop, so that a failure reaches the error dialog and the window
    // still opens; a help panel without its document says so itself.
    QTimer::singleShot(0, &application, [] { seedHelpDocuments(helpDefaultsFolder()); });
    TfrmMainSorrel window;
    window.show();
    const int exitCode = QApplication::exec();
    setUserMessagePresenter(nullptr);
    return exitCode;
}
