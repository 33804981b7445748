// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>

#include <QObject>

class QTimer;

namespace brindle {

class TTimerExtended;

using TNotifyEvent = std::function<void(TTimerExtended* sender)>;
using TOnTimerCompletedProc = std::function<void(TTimerExtended* sender, bool bTimeoutOccurred)>;
using TCountdownCompletionCheckProc = std::function<bool(TTimerExtended* sender)>;

// A timer that waits for a condition: after each tick's OnTimer it asks
// CountdownCompletionCheck whether the awaited condition holds, and stops with OnTimerCompleted
// when it does (bTimeoutOccurred false) or when ticksLeft has run out (true). Errors in the
// completion logic go to the debug output (category "brindle.timer") and on to the caller: to
// the application's error dialog when the event loop ticked.
class TTimerExtended : public QObject
{
    Q_OBJECT

public:
    explicit TTimerExtended(QObject* owner = nullptr);
    ~TTimerExtended() override;

    std::int32_t Interval() const;
    void setInterval(std::int32_t milliseconds);
    bool Enabled() const;
    void setEnabled(bool enabled);

    std::int32_t timeoutSeconds = 0; // kept with the component; nothing reads it
    std::int32_t ticksLeft = 0;
    TNotifyEvent OnTimer;
    TOnTimerCompletedProc OnTimerCompleted;
    TCountdownCompletionCheckProc CountdownCompletionCheck;

    // One tick, as the running timer delivers it.
    void Timer();

private:
    void completionLogic();
    void complete(bool timeoutOccurred);
    void logException() const;

    QTimer* m_timer;
};

} // namespace brindle
