// The window module's one exported function: the program entry of the window, which `brindle`
// loads and calls when it starts without a command.

#include <iostream>
#include <string>

#include <dlfcn.h>
#include <unistd.h>

#include <QTimer>

#include "app/InstallLayout.h"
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

std::string moduleFolder()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void*>(&moduleFolder), &info) == 0 || info.dli_fname == nullptr)
        return {};
    const std::string path = info.dli_fname;
    return path.substr(0, path.find_last_of('/') + 1);
}

// The shipped help documents: beside the module in a build folder, under the data folder once
// installed.
std::string helpDefaultsFolder()
{
    const std::string folder = moduleFolder();
    const std::string besideModule = folder + kHelpDefaultsBesideModule;
    if (::access(besideModule.c_str(), R_OK) == 0)
        return besideModule;
    return folder + kInstalledHelpDefaultsFromModule;
}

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
