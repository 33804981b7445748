// SPDX-License-Identifier: GPL-3.0-or-later
#include <chrono>
#include <thread>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <gtest/gtest.h>

#include "RaisedMessage.h"
#include "common/gui/QtBridge.h"
#include "help/gui/TTimerExtended_unit.h"

namespace brindle {
namespace {

// A global because the Qt message handler is a plain function with no context. It is null outside
// a test, so messages arriving then are ignored.
TDynamicStringArray* g_debugLines = nullptr;

// Keeps messages of the "brindle.timer" category of any type and drops all others; nothing is
// passed on to the handler that was installed before.
void collectDebugLine(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (g_debugLines != nullptr && QLatin1String(context.category) == QLatin1String("brindle.timer"))
        g_debugLines->push_back(toStdString(message));
}

// A timer named "timBlink", with the debug lines it writes.
class TimerExtendedTest : public ::testing::Test
{
protected:
    // The timer is named and the sink pointed at `debugLines` before the debug rule is enabled and
    // the handler installed, so the first line written is already caught.
    void SetUp() override
    {
        timer.setObjectName("timBlink");
        g_debugLines = &debugLines;
        QLoggingCategory::setFilterRules("brindle.timer.debug=true");
        m_previousHandler = qInstallMessageHandler(collectDebugLine);
    }
    // Undoes SetUp in reverse order: the previous handler returns, the rules are cleared, and the
    // sink is emptied.
    void TearDown() override
    {
        qInstallMessageHandler(m_previousHandler);
        QLoggingCategory::setFilterRules({});
        g_debugLines = nullptr;
    }

    // The check answers true from tick `reachedAt` on; every event is written down in order.
    void watch(int reachedAt)
    {
        timer.OnTimer = [this](TTimerExtended*) { events.push_back("tick"); };
        timer.CountdownCompletionCheck = [this, reachedAt](TTimerExtended* sender) {
            EXPECT_EQ(sender, &timer);
            events.push_back("check");
            // `checks` counts every call to the check; with reachedAt 3, the third call answers
            // true.
            return ++checks >= reachedAt;
        };
        timer.OnTimerCompleted
            = [this](TTimerExtended*, bool timeout) { events.push_back(timeout ? "timeout" : "done"); };
    }

    TTimerExtended timer;
    TDynamicStringArray events;
    TDynamicStringArray debugLines;
    int checks = 0;

private:
    QtMessageHandler m_previousHandler = nullptr;
};

// The line written for each caught error; it ends with the timer's object name.
const std::string kLine = "Exception in TTimerExtended.Timer() for component named: timBlink";

TEST_F(TimerExtendedTest, CompletesWhenTheConditionIsReached)
{
    watch(3);
    timer.ticksLeft = 5;
    timer.setEnabled(true);
    timer.Timer();
    timer.Timer();
    EXPECT_TRUE(timer.Enabled());
    // Trace: ticksLeft starts at 5, and each tick whose check answers false takes one off, so two
    // ticks leave 3.
    EXPECT_EQ(timer.ticksLeft, 3);
    timer.Timer();
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(events, (TDynamicStringArray{"tick", "check", "tick", "check", "tick", "check", "done"}));
    // The successful third check disables the timer and reports "done" without taking a tick off,
    // so 3 remain.
    EXPECT_EQ(timer.ticksLeft, 3);
}

TEST_F(TimerExtendedTest, TimesOutWhenNoTicksAreLeft)
{
    watch(1000);
    // With ticksLeft at its default, one failing check is enough to end the countdown with a
    // timeout.
    timer.setEnabled(true);
    timer.Timer();
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(events, (TDynamicStringArray{"tick", "check", "timeout"}));
}

TEST_F(TimerExtendedTest, ErrorsAreWrittenTwiceAndPassedOn)
{
    timer.setEnabled(true);
    // With no handlers set, Timer raises and also disables the timer; the error is written twice
    // before it is passed on.
    EXPECT_EQ(raisedMessage([this] { timer.Timer(); }),
              "(TTimerExtended.OnTimerExtended) Timer activated without a valid completion check event handler.");
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(debugLines, (TDynamicStringArray{kLine, kLine}));

    watch(1);
    timer.OnTimerCompleted = [](TTimerExtended*, bool) { throw EBrindleError("(test) completion failed"); };
    debugLines.clear();
    // A failure in OnTimerCompleted is also written twice and passed on with its own message
    // unchanged.
    EXPECT_EQ(raisedMessage([this] { timer.Timer(); }), "(test) completion failed");
    EXPECT_EQ(debugLines, (TDynamicStringArray{kLine, kLine}));

    timer.CountdownCompletionCheck = [](TTimerExtended*) -> bool { throw EBrindleError("(test) check failed"); };
    debugLines.clear();
    // The same holds for a check that throws.
    EXPECT_EQ(raisedMessage([this] { timer.Timer(); }), "(test) check failed");
    EXPECT_EQ(debugLines, (TDynamicStringArray{kLine, kLine}));

    // OnTimer is the toolkit timer's own event, outside the completion logic.
    timer.OnTimer = [](TTimerExtended*) { throw EBrindleError("(test) tick failed"); };
    debugLines.clear();
    EXPECT_EQ(raisedMessage([this] { timer.Timer(); }), "(test) tick failed");
    // An error from OnTimer comes through but writes no line.
    EXPECT_TRUE(debugLines.empty());
}

// The category is silent until a rule (QT_LOGGING_RULES, or the same rule set in code) enables
// its debug lines; a timer without a name still writes the whole line, its last space included.
TEST_F(TimerExtendedTest, LinesAreWrittenOnlyWhenTheCategoryIsEnabled)
{
    timer.setObjectName("");
    EXPECT_EQ(raisedMessage([this] { timer.Timer(); }),
              "(TTimerExtended.OnTimerExtended) Timer activated without a valid completion check event handler.");
    const std::string unnamed = "Exception in TTimerExtended.Timer() for component named: ";
    // With an empty name the line still ends in "named: ", space included.
    EXPECT_EQ(debugLines, (TDynamicStringArray{unnamed, unnamed}));

    // Clearing the rules silences the category; the error still comes through.
    QLoggingCategory::setFilterRules({});
    debugLines.clear();
    EXPECT_NE(raisedMessage([this] { timer.Timer(); }), "");
    EXPECT_TRUE(debugLines.empty());
}

TEST_F(TimerExtendedTest, TicksFromTheEventLoop)
{
    watch(3);
    timer.ticksLeft = 10;
    timer.setInterval(5);
    EXPECT_EQ(timer.Interval(), 5);
    timer.setEnabled(true);
    QElapsedTimer waited;
    waited.start();
    // Ticks arrive at a 5 ms interval from the event loop. Each processEvents call waits at most
    // 50 ms, and the loop gives up after 10 seconds, so a timer that never stops cannot hang the
    // test.
    while (timer.Enabled() && waited.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(events.back(), "done");
    // Exactly three checks ran; the timer stopped at the one that answered true.
    EXPECT_EQ(checks, 3);
}

} // namespace
} // namespace brindle
