// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/gui/GuardedApplication.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include "QtAppEnvironment.h"
#include "common/BrindleError.h"
#include "common/gui/MessageBox.h"

namespace brindle {
namespace {

// Runs every test under TGuardedApplication, so an exception that escapes an event handler is
// caught by the application instead of ending the process.
[[maybe_unused]] const auto* const kQtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<TGuardedApplication>);

// A handler that fails the way the program's routines fail.
class TFailingReceiver : public QObject
{
public:
    int handled = 0;

protected:
    bool event(QEvent* event) override
    {
        // Only User events throw; every other event keeps Qt's default handling.
        if (event->type() != QEvent::User)
            return QObject::event(event);
        ++handled;
        throw EBrindleError("(TFailingReceiver.event) It failed.");
    }
};

class GuardedApplicationTest : public ::testing::Test
{
protected:
    // Pre-answering with Ok keeps boxes from blocking, and takeAnsweredTexts empties the record
    // left by earlier tests.
    void SetUp() override
    {
        MessageBox::setApplicationTitle(QStringLiteral("Brindle"));
        MessageBox::setNextAnswer(QMessageBox::Ok);
        MessageBox::takeAnsweredTexts();
    }
    void TearDown() override { MessageBox::clearNextAnswer(); }
};

TEST_F(GuardedApplicationTest, ShowsAFailedHandlersMessageAndGoesOn)
{
    TFailingReceiver receiver;
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    // Both events throw, yet the second is still delivered, so the first failure was reported and
    // delivery went on.
    QCoreApplication::sendPostedEvents(&receiver);

    EXPECT_EQ(receiver.handled, 2);
    EXPECT_EQ(MessageBox::takeAnsweredTexts(),
              QStringList({"(TFailingReceiver.event) It failed.", "(TFailingReceiver.event) It failed."}));
}

TEST_F(GuardedApplicationTest, CatchesWhatATimerSlotRaisesInsideTheEventLoop)
{
    bool after = false;
    // The first timer throws inside exec. The second runs later and quits, which proves the loop
    // survived the exception.
    QTimer::singleShot(0, [] { throw EBrindleError("(timer) Boom."); });
    QTimer::singleShot(10, [&after] {
        after = true;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();

    EXPECT_TRUE(after);
    EXPECT_EQ(MessageBox::takeAnsweredTexts(), QStringList({"(timer) Boom."}));
}

TEST_F(GuardedApplicationTest, AnsweredBoxesReturnTheAnswerWithoutShowing)
{
    // With a preset answer, warning returns it without showing the box and records its text.
    MessageBox::setNextAnswer(QMessageBox::Cancel);
    EXPECT_EQ(MessageBox::warning(QStringLiteral("Please enter at least one tag to search for.")), QMessageBox::Cancel);
    EXPECT_EQ(MessageBox::takeAnsweredTexts(), QStringList({"Please enter at least one tag to search for."}));
    // Taking the texts empties the record.
    EXPECT_TRUE(MessageBox::takeAnsweredTexts().isEmpty());
}

} // namespace
} // namespace brindle
