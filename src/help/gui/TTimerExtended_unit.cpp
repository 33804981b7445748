// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/gui/TTimerExtended_unit.h"

#include <QLoggingCategory>
#include <QTimer>

#include "common/BrindleError.h"

namespace brindle {

namespace {

// The category is set to warning level, so the qCDebug line in logException prints only when debug
// output for "brindle.timer" is switched on.
Q_LOGGING_CATEGORY(lcTimer, "brindle.timer", QtWarningMsg)

} // namespace

TTimerExtended::TTimerExtended(QObject* owner)
    : QObject(owner)
    , m_timer(new QTimer(this))
{
    // Each timeout of the child QTimer runs one tick through Timer(). The QTimer is parented to
    // this object, so it is deleted with it.
    connect(m_timer, &QTimer::timeout, this, &TTimerExtended::Timer);
}

TTimerExtended::~TTimerExtended() = default;

std::int32_t TTimerExtended::Interval() const
{
    return m_timer->interval();
}

void TTimerExtended::setInterval(std::int32_t milliseconds)
{
    m_timer->setInterval(milliseconds);
}

bool TTimerExtended::Enabled() const
{
    return m_timer->isActive();
}

void TTimerExtended::setEnabled(bool enabled)
{
    if (enabled)
        m_timer->start();
    else
        m_timer->stop();
}

void TTimerExtended::Timer()
{
    // OnTimer runs before the try block, so an exception from it propagates without the extra log
    // line that completion errors get.
    if (OnTimer)
        OnTimer(this);
    try {
        completionLogic();
    } catch (...) {
        logException();
        throw;
    }
}

// The missing check, the check itself and each completion call log their error on their own
// too, so an error from them is logged twice on its way out of the tick.
void TTimerExtended::completionLogic()
{
    // Without a check the countdown could never end, so the timer is stopped before raising.
    if (!CountdownCompletionCheck) {
        setEnabled(false);
        logException();
        throw EBrindleError("TTimerExtended.OnTimerExtended",
                            "Timer activated without a valid completion check event handler.");
    }
    bool reached = false;
    try {
        reached = CountdownCompletionCheck(this);
    } catch (...) {
        logException();
        throw;
    }
    // A met condition wins over the count: with ticksLeft at 0 and the check true, completion
    // reports no timeout.
    if (reached) {
        complete(false);
    } else if (ticksLeft < 1) {
        complete(true);
    } else {
        --ticksLeft;
    }
}

void TTimerExtended::complete(bool timeoutOccurred)
{
    // The timer is stopped before the handler runs, so a handler that throws still leaves it
    // stopped, and a handler that calls setEnabled(true) restarts it.
    setEnabled(false);
    if (!OnTimerCompleted)
        return;
    try {
        OnTimerCompleted(this, timeoutOccurred);
    } catch (...) {
        logException();
        throw;
    }
}

void TTimerExtended::logException() const
{
    qCDebug(lcTimer).noquote() << "Exception in TTimerExtended.Timer() for component named: " + objectName();
}

} // namespace brindle
