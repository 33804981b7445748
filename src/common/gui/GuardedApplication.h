// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

namespace brindle {

// The application object of every Brindle window. An exception that leaves an event handler
// stops here: its message is shown in the application's error dialog, under the application's
// title, and the program goes on with the next event. Nothing else in the GUI catches errors,
// and no exception ever crosses Qt's event loop.
class TGuardedApplication : public QApplication
{
    Q_OBJECT

public:
    TGuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The application's error dialog; one line on stderr instead once the program has been told
    // to end, when nobody may be there to answer a dialog.
    static void showErrorDialog(const QString& message);

    // The program has been told to end (a signal): errors from here on go to stderr.
    static void beginEnding();
    // Whether an error was reported since beginEnding.
    static bool hadErrorWhileEnding();

    // Runs an event handler; an exception it raises ends there, in the error dialog, before it
    // can unwind through the control that called the handler (a button would stay pressed).
    template <class Handler>
    static void runHandler(Handler&& handler)
    {
        try {
            handler();
        } catch (...) {
            showCurrentError();
        }
    }

private:
    // Shows the exception being handled in the error dialog.
    static void showCurrentError();
};

} // namespace brindle
