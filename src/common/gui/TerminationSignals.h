// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QSocketNotifier;

namespace brindle {

// SIGTERM and SIGINT (a desktop session ending, Ctrl+C in the terminal that started the
// program) close the program's windows as the user would, so that they save what they save on
// closing, instead of ending the process where it stands. What fails while they close goes to
// stderr, not to a dialog nobody may answer, and the program then exits 1. The signal handler only writes a byte
// to a pipe; the event loop reads it and closes the windows. One instance at a time; the
// previous handlers come back when it goes.
// On Windows the console's Ctrl+C, Ctrl+Break and closing take the place of the signals: the
// console's handler runs on a thread of its own, so it posts the closing to the event loop.
class TTerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TTerminationSignals(QObject* parent = nullptr);
    ~TTerminationSignals() override;

    TTerminationSignals(const TTerminationSignals&) = delete;
    TTerminationSignals& operator=(const TTerminationSignals&) = delete;

private:
    // Invokable, so that the console's handler on Windows can have the event loop run it.
    Q_INVOKABLE void closeWindows();

#ifndef _WIN32
    int m_pipe[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
#endif
};

} // namespace brindle
