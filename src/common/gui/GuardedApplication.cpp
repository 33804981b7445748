// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/gui/GuardedApplication.h"

#include <exception>
#include <iostream>

#include "common/gui/MessageBox.h"
#include "common/gui/QtBridge.h"

namespace brindle {

namespace {

// Process-wide state shared by the static members: beginEnding sets g_ending and nothing resets
// it.
bool g_ending = false;
bool g_errorWhileEnding = false;

} // namespace

TGuardedApplication::TGuardedApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool TGuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        // Every event Qt delivers passes through notify, so this one catch covers every handler.
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Must be called inside the catch block: showCurrentError rethrows the exception being
        // handled.
        showCurrentError();
    }
    // An event whose handler threw is reported as not handled.
    return false;
}

void TGuardedApplication::showCurrentError()
{
    try {
        // Rethrows the current exception only to sort it by type; outside a catch block this would
        // call std::terminate.
        throw;
    } catch (const std::exception& error) {
        showErrorDialog(toQString(error.what()));
    } catch (...) {
        showErrorDialog(QStringLiteral("An unknown error occurred."));
    }
}

void TGuardedApplication::showErrorDialog(const QString& message)
{
    if (!g_ending) {
        MessageBox::critical(message);
        return;
    }
    // The flag is set whether or not the write to stderr succeeds, so hadErrorWhileEnding reports
    // the error either way.
    g_errorWhileEnding = true;
    std::cerr << "brindle: " << message.toStdString() << '\n';
}

void TGuardedApplication::beginEnding()
{
    g_ending = true;
}

bool TGuardedApplication::hadErrorWhileEnding()
{
    return g_errorWhileEnding;
}

} // namespace brindle
