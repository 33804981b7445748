// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/gui/TerminationSignals.h"

#include <atomic>

#include <windows.h>

#include <QMetaObject>

namespace brindle {

namespace {

std::atomic<TTerminationSignals*> g_listener = nullptr;

// Waits for the windows to have closed: on the console's closing Windows ends the process as
// soon as the handler returns (and some five seconds later at the latest).
BOOL WINAPI onConsoleEvent(DWORD)
{
    TTerminationSignals* const listener = g_listener.load();
    if (listener == nullptr)
        return FALSE;
    QMetaObject::invokeMethod(listener, "closeWindows", Qt::BlockingQueuedConnection);
    return TRUE;
}

} // namespace

TTerminationSignals::TTerminationSignals(QObject* parent)
    : QObject(parent)
{
    g_listener = this;
    ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

TTerminationSignals::~TTerminationSignals()
{
    ::SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    g_listener = nullptr;
}

} // namespace brindle
