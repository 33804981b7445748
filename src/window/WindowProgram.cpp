// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/WindowProgram.h"

#include <cstdlib>
#include <iostream>
#include <optional>
#include <utility>
#include <vector>

#include <QTimer>

#include "common/CommandLine.h"
#include "common/gui/GuardedApplication.h"
#include "common/gui/MessageBox.h"
#include "common/gui/MessageDialogPresenter.h"
#include "common/gui/QtBridge.h"
#include "common/gui/TerminationSignals.h"
#include "help/HelpCode.h"
#include "window/InstalledFiles.h"
#include "window/mainSorrel.h"

namespace brindle {

namespace {

constexpr int kNoDisplayExitCode = 2;
constexpr const char* kSearchWithoutDisplay = "; \"brindle search\" searches without one (see \"brindle --help\").\n";

// Qt ends the process with abort() when no platform plugin starts on the display it was given:
// a DISPLAY with no server behind it, a garbled one, a Wayland socket with no compositor. While
// the application object is made, Qt's messages are held back; a fatal one becomes the program's
// own line and exit code, as when there is no display at all. Once the application stands, the
// held messages go out as usual.
class TDisplayStartGuard
{
public:
    TDisplayStartGuard() { s_previous = qInstallMessageHandler(&hold); }
    ~TDisplayStartGuard()
    {
        qInstallMessageHandler(s_previous);
        for (const auto& [type, text] : std::exchange(s_held, {}))
            qt_message_output(type, QMessageLogContext(), text);
    }
    TDisplayStartGuard(const TDisplayStartGuard&) = delete;
    TDisplayStartGuard& operator=(const TDisplayStartGuard&) = delete;

private:
    static void hold(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type != QtFatalMsg) {
            s_held.emplace_back(type, text);
            return;
        }
        const QByteArray display = qgetenv("DISPLAY").isEmpty() ? qgetenv("WAYLAND_DISPLAY") : qgetenv("DISPLAY");
        std::cerr << "brindle: the window cannot open on the display \"" << display.constData() << '"'
                  << kSearchWithoutDisplay;
        std::_Exit(kNoDisplayExitCode);
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline std::vector<std::pair<QtMsgType, QString>> s_held;
};

} // namespace

int runWindowProgram(int argc, char** argv)
{
    // The window's module keeps its own copy of the common services, so it learns the command
    // line too.
    setCommandLineArguments(argc, argv);
    if (!isDisplayAvailable()) {
        std::cerr << "brindle: there is no display to open the window on" << kSearchWithoutDisplay;
        return kNoDisplayExitCode;
    }
    std::optional<TGuardedApplication> guardedApplication;
    {
        const TDisplayStartGuard guard;
        guardedApplication.emplace(argc, argv);
    }
    TGuardedApplication& application = *guardedApplication;
    MessageBox::setApplicationTitle(QStringLiteral("Brindle"));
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
