// SPDX-License-Identifier: GPL-3.0-or-later
#include <functional>
#include <string>
#include <vector>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QObject>
#include <QThread>
#include <gtest/gtest.h>

#include "MessageLog.h"
#include "RaisedMessage.h"
#include "common/SystemError.h"
#include "common/gui/Frame.h"
#include "common/gui/WindowMessages.h"

namespace brindle {
namespace {

// The application object comes from FrameStartUpTest.cpp's environment.

constexpr TMessage WM_USERDATA_TEST = 0x0500;

// Sets the caller's flag when destroyed, so tests can see that the last release freed it.
class TFlaggedUserData : public TPostMessageUserData
{
public:
    explicit TFlaggedUserData(bool& freed)
        : TPostMessageUserData("TFlaggedUserData")
        , m_freed(freed)
    {
    }

protected:
    // Protected, so code outside the class hierarchy cannot delete the object directly.
    ~TFlaggedUserData() override { m_freed = true; }

private:
    // Refers to the test's local flag, so the object must be destroyed before that bool goes out
    // of scope.
    bool& m_freed;
};

// A receiver whose handler runs a test's action and keeps the user data it is handed.
class TReceiver : public TWindowMessageTarget<QObject>
{
public:
    // Runs before the user data is taken, so an action may take it itself, as the worker-thread
    // test does.
    std::function<void(TWindowMessageEvent&)> onMessage;
    std::vector<TRef<TPostMessageUserData>> adopted;
    std::vector<TMessage> handled;

protected:
    bool windowMessageEvent(TWindowMessageEvent& message) override
    {
        if (onMessage)
            onMessage(message);
        // takeUserData hands over the message's reference; keeping it in adopted holds the data
        // alive until the vector is cleared.
        if (auto data = message.takeUserData())
            adopted.push_back(std::move(data));
        handled.push_back(message.message());
        return true;
    }
};

TEST(WindowMessagesTest, EachReceiverGetsItsMessagesInOrderAfterTheCurrentHandler)
{
    TReceiver receiver;
    TReceiver other;
    std::vector<TMessage> seenInsideFirst;
    receiver.onMessage = [&](TWindowMessageEvent& message) {
        if (message.message() != WM_APPSTARTUP)
            return;
        safePostMessage(&receiver, WM_REFRESH, 0, 0);
        // The snapshot is taken right after the post and is still empty, so posting did not
        // deliver WM_REFRESH on the spot.
        seenInsideFirst = receiver.handled;
    };

    safePostMessage(&receiver, WM_APPSTARTUP, 0, 0);
    safePostMessage(&other, WM_REFRESH, 0, 0);
    safePostMessage(&receiver, WM_FRAMESTARTUP, 1, 2);
    // Posting only queues; nothing is handled before the event loop runs.
    EXPECT_TRUE(receiver.handled.empty());
    // One pass delivers what was queued when it began; the message posted inside a handler waits
    // for the next.
    QApplication::processEvents();
    QApplication::processEvents();

    EXPECT_TRUE(seenInsideFirst.empty());
    // Each receiver gets its messages in posting order, then the one posted from inside the
    // handler.
    EXPECT_EQ(receiver.handled, (std::vector<TMessage>{WM_APPSTARTUP, WM_FRAMESTARTUP, WM_REFRESH}));
    EXPECT_EQ(other.handled, std::vector<TMessage>{WM_REFRESH});
}

TEST(WindowMessagesTest, ReceiverAdoptsTheUserDataReferenceAndFreesItWithTheLastRelease)
{
    bool freed = false;
    TReceiver receiver;
    TFlaggedUserData* raw = new TFlaggedUserData(freed);
    TRef<TPostMessageUserData> data(raw);
    TMessageLog log;

    // The queued message holds its own reference, which raises the count from 1 to 2.
    PostMessageWithUserDataIntf(&receiver, WM_USERDATA_TEST, 5, raw);
    EXPECT_EQ(data->refCount(), 2);
    QApplication::processEvents();

    ASSERT_EQ(log.received().size(), 1u);
    EXPECT_EQ(log.received()[0].wParam, 5u);
    EXPECT_EQ(log.received()[0].lParam, reinterpret_cast<TLParam>(raw));
    ASSERT_EQ(receiver.adopted.size(), 1u);
    // The message's reference moved into adopted, so the count did not change.
    EXPECT_EQ(data->refCount(), 2);
    receiver.adopted.clear();
    EXPECT_EQ(data->refCount(), 1);
    // Dropping the last reference destroys the object.
    data = {};
    EXPECT_TRUE(freed);
}

TEST(WindowMessagesTest, UnclaimedOrRefusedUserDataReferencesAreGivenBack)
{
    bool freed = false;
    TRef<TPostMessageUserData> data(new TFlaggedUserData(freed));
    QObject ignoring;

    // A plain QObject takes no user data, so the reference held by the message is released after
    // delivery.
    PostMessageWithUserDataIntf(&ignoring, WM_USERDATA_TEST, 0, data.get());
    QApplication::processEvents();
    EXPECT_EQ(data->refCount(), 1);

    // A refused post raises and keeps no reference.
    EXPECT_EQ(raisedMessage([&] { PostMessageWithUserDataIntf(nullptr, WM_USERDATA_TEST, 0, data.get()); }),
              "System Error.  Code: 1400.\r\nInvalid window handle.");
    EXPECT_EQ(data->refCount(), 1);
    data = {};
    EXPECT_TRUE(freed);
}

TEST(WindowMessagesTest, ThreadMessagesGoToTheThreadsEventDispatcher)
{
    QAbstractEventDispatcher* queue = QThread::currentThread()->eventDispatcher();
    ASSERT_NE(queue, nullptr);
    // Naming the dispatcher lets the log report it as the receiver of thread messages.
    queue->setObjectName(QStringLiteral("threadQueue"));
    TMessageLog log; // an event filter on the dispatcher sees the same events
    TRef<TPostMessageUserData> data(new TPostMessageUserData("thread"));

    safePostThreadMessage(QThread::currentThread(), WM_REFRESH, 1, 2);
    PostThreadMessageWithUserDataIntf(QThread::currentThread(), WM_APPSTARTUP, 3, data.get());
    // The queued thread message holds its own reference.
    EXPECT_EQ(data->refCount(), 2);
    QApplication::processEvents();

    EXPECT_EQ(log.received(),
              (std::vector<TReceivedMessage>{
                  {"threadQueue", WM_REFRESH, 1, 2},
                  {"threadQueue", WM_APPSTARTUP, 3, reinterpret_cast<TLParam>(data.get())},
              }));
    // No receiver adopted the data, so its reference was given back after delivery.
    EXPECT_EQ(data->refCount(), 1);
}

TEST(WindowMessagesTest, RefusedPostsRaiseTheirTexts)
{
    QObject receiver;
    QThread neverStarted;
    QThread finished;
    QObject inFinishedThread;
    // After start, quit and wait, this object belongs to a thread whose loop has ended.
    inFinishedThread.moveToThread(&finished);
    finished.start();
    finished.quit();
    finished.wait();
    TRef<TPostMessageUserData> data(new TPostMessageUserData("data"));

    const std::string badWindow = "System Error.  Code: 1400.\r\nInvalid window handle.";
    const std::string badThread = "System Error.  Code: 1444.\r\nInvalid thread identifier.";
    // Each row names the refusal, gives the post that should fail, and gives the exact text it
    // should raise.
    const struct
    {
        const char* name;
        std::function<void()> post;
        std::string expected;
    } cases[] = {
        {"no window", [] { safePostMessage(nullptr, WM_REFRESH, 0, 0); }, badWindow},
        {"window in an ended thread", [&] { safePostMessage(&inFinishedThread, WM_REFRESH, 0, 0); }, badWindow},
        {"one of Qt's own event numbers", [&] { safePostMessage(&receiver, QEvent::Paint, 0, 0); },
         "System Error.  Code: 87.\r\nThe parameter is incorrect."},
        {"beyond the private ranges", [&] { safePostMessage(&receiver, 0xC000, 0, 0); },
         "System Error.  Code: 87.\r\nThe parameter is incorrect."},
        {"no thread", [] { safePostThreadMessage(nullptr, WM_REFRESH, 0, 0); }, badThread},
        {"thread without an event loop", [&] { safePostThreadMessage(&neverStarted, WM_REFRESH, 0, 0); }, badThread},
        {"ended thread", [&] { safePostThreadMessage(&finished, WM_REFRESH, 0, 0); }, badThread},
        {"no user data", [&] { PostMessageWithUserDataIntf(&receiver, WM_REFRESH, 0, nullptr); },
         "(PostMessageWithUserDataIntf) The interface object is unassigned."},
        {"no user data for a thread, nor a thread",
         [] { PostThreadMessageWithUserDataIntf(nullptr, WM_REFRESH, 0, nullptr); },
         "(PostThreadMessageWithUserDataIntf) The interface object is unassigned."},
        {"user data for thread 0", [&] { PostThreadMessageWithUserDataIntf(nullptr, WM_REFRESH, 0, data.get()); },
         "(PostThreadMessageWithUserDataIntf) The thread ID is 0."},
        {"an OS call without an error code", [] { raiseOSError(0, "ignored"); }, "A call to an OS function failed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(raisedMessage(c.post), c.expected) << c.name;
    // None of the refused posts kept a reference to data.
    EXPECT_EQ(data->refCount(), 1);

    // The plain post answers instead of raising.
    EXPECT_FALSE(postWindowMessage(nullptr, WM_REFRESH, 0, 0));
    // postWindowMessage returns false where safePostMessage raises, and true when the message is
    // queued.
    EXPECT_FALSE(postWindowMessage(&inFinishedThread, WM_REFRESH, 0, 0));
    EXPECT_TRUE(postWindowMessage(&receiver, WM_REFRESH, 0, 0));
}

TEST(WindowMessagesTest, ReceiverInAnotherThreadGetsTheMessageThereAndReleasesTheData)
{
    bool freed = false;
    QThread worker;
    auto* receiver = new TReceiver;
    // The receiver now belongs to the worker, so its events are delivered on that thread.
    receiver->moveToThread(&worker);
    QThread* handledIn = nullptr;
    receiver->onMessage = [&](TWindowMessageEvent& message) {
        handledIn = QThread::currentThread();
        message.takeUserData(); // adopted and released at once, on the worker thread
        QThread::currentThread()->quit();
    };
    // The receiver is deleted once the worker finishes, never from this thread while it belongs to
    // the worker.
    QObject::connect(&worker, &QThread::finished, receiver, &QObject::deleteLater);
    worker.start();
    {
        TRef<TPostMessageUserData> data(new TFlaggedUserData(freed));
        // The local reference is dropped at the end of this block, leaving the queued message as
        // the only owner, so the data is freed on the worker.
        PostMessageWithUserDataIntf(receiver, WM_USERDATA_TEST, 0, data.get());
    }
    // The ten-second limit turns a lost message into a failure instead of a hang.
    ASSERT_TRUE(worker.wait(10000));

    EXPECT_EQ(handledIn, &worker);
    EXPECT_TRUE(freed);
}

} // namespace
} // namespace brindle
