// SPDX-License-Identifier: GPL-3.0-or-later
#include <array>
#include <memory>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include "MessageLog.h"
#include "QtAppEnvironment.h"
#include "RaisedMessage.h"
#include "common/gui/Frame.h"
#include "common/gui/HaveAllocatedWinHandle.h"
#include "common/gui/WindowMessages.h"

namespace brindle_test {

// A frame that counts its start-ups.
class TCountingFrame : public brindle::TFrame
{
    Q_OBJECT

public:
    using TFrame::TFrame;
    // Counts WMInitialize calls; each frame should reach exactly one after a start-up pass.
    int initializations = 0;

protected:
    // The tests expect each frame start-up message that is delivered to a frame to end up in this
    // handler.
    void WMInitialize(const brindle::TWindowMessageEvent& /*message*/) override { ++initializations; }
};

// A control on the fixed list of start-up receivers, and one derived from it, which is not.
class TCVX_StateMachineController : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
};

// The expected receiver lists include "ctlStates" but never "ctlDerived", so the fixed list
// matches the exact class and not its subclasses.
class TDerivedStateMachineController : public TCVX_StateMachineController
{
    Q_OBJECT

public:
    using TCVX_StateMachineController::TCVX_StateMachineController;
};

} // namespace brindle_test

namespace brindle {
namespace {

using brindle_test::TCountingFrame;

// Registers one QApplication for the whole test binary; the variable exists only so that the
// registration runs during static initialization.
[[maybe_unused]] const auto* const kQtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>);

// Creates a T owned by parent and gives it the object name that the message log and the debug
// lines report.
template <class T>
T* named(QWidget* parent, const char* name)
{
    auto* control = new T(parent);
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// An owner with an allocated window that counts its initialize and clean-up calls.
class TStartingOwner : public THaveAllocatedWinHandle
{
public:
    TStartingOwner()
        : THaveAllocatedWinHandle("TStartingOwner")
    {
        // Naming the allocated window lets the log report "ownerWindow" as the receiver.
        allocateWinHandle()->setObjectName(QStringLiteral("ownerWindow"));
    }
    int initializations = 0;
    int cleanUps = 0;

    // The start-up message posted to this owner's window lands here.
    void doWMInitialize(TWindowMessageEvent& /*message*/) override { ++initializations; }
    void doCleanUp() override { ++cleanUps; }
};

// Never allocates a window, so getWinHandle is empty and the start-up walk raises when it reaches
// this owner.
class TWindowlessOwner : public THaveAllocatedWinHandle
{
public:
    TWindowlessOwner()
        : THaveAllocatedWinHandle("TWindowlessOwner")
    {
    }
};

// The main window's shape: a tab control whose second page is never shown, frames nested in a
// plain panel and in each other, labels and a timer, and the listed controller.
struct TMainWindowTree
{
    QWidget main;
    TCountingFrame* inner = nullptr;
    TCountingFrame* nested = nullptr;
    TCountingFrame* cloud = nullptr;
    TCountingFrame* list = nullptr;

    TMainWindowTree()
    {
        main.setObjectName(QStringLiteral("main"));
        named<QLabel>(&main, "lblTitle");
        new QTimer(&main);
        QWidget* panel = named<QWidget>(&main, "pnlTop");
        inner = named<TCountingFrame>(panel, "frameInner");
        nested = named<TCountingFrame>(inner, "frameNested");
        auto* tabs = named<QTabWidget>(&main, "pagMain");
        QWidget* cloudPage = named<QWidget>(tabs, "tabCloud");
        QWidget* listPage = named<QWidget>(tabs, "tabList");
        cloud = named<TCountingFrame>(cloudPage, "frameCloud");
        list = named<TCountingFrame>(listPage, "frameList");
        // The first page added becomes current, so the list page stays hidden.
        tabs->addTab(cloudPage, QStringLiteral("Cloud"));
        tabs->addTab(listPage, QStringLiteral("List"));
        named<brindle_test::TCVX_StateMachineController>(&main, "ctlStates");
        named<brindle_test::TDerivedStateMachineController>(&main, "ctlDerived");
        // Showing the window makes the visibility checks meaningful, while the page that is not
        // current stays invisible.
        main.show();
    }
};

// Checks that messages are queued rather than sent, that they reach frames depth-first plus the
// listed controller, and that a frame on a hidden page gets its message without being shown.
TEST(FrameStartUpTest, PostsToEveryFrameDepthFirstAndDeliversAfterTheCaller)
{
    TMainWindowTree tree;
    // Precondition: the list page is hidden, so the test proves that hidden frames are reached
    // too.
    ASSERT_FALSE(tree.list->parentWidget()->isVisible());
    TMessageLog log;
    TDebugLines debug;

    // There are no listed owners; 7 and 9 are the wParam and lParam that every message must carry.
    postFrameStartUpMessages(&tree.main, {}, 7, 9);
    EXPECT_TRUE(log.received().empty()) << "delivered before the caller returned to the loop";
    QApplication::processEvents();

    // Child order is Qt's stacking order: the tab control raises its current page above the others.
    const std::vector<QString> expected{"frameInner", "frameNested", "frameList", "frameCloud", "ctlStates"};
    EXPECT_EQ(log.receivers(), expected);
    for (const TReceivedMessage& message : log.received())
        EXPECT_EQ(message, (TReceivedMessage{message.receiver, WM_FRAMESTARTUP, 7, 9}));
    // Every frame, including the one on the hidden page, is initialized exactly once.
    for (const TCountingFrame* frame : {tree.inner, tree.nested, tree.cloud, tree.list})
        EXPECT_EQ(frame->initializations, 1) << frame->objectName().toStdString();
    EXPECT_FALSE(tree.list->isVisible());

    // One debug line is written for each posted message.
    ASSERT_EQ(debug.lines().size(), expected.size());
    // The handle in the line is the widget's address, printed as a decimal number.
    EXPECT_EQ(debug.lines()[0],
              "Posting WM_FRAMESTARTUP message to control/handle: frameInner/"
                  + QString::number(reinterpret_cast<quintptr>(tree.inner)));
    EXPECT_TRUE(debug.lines()[4].startsWith("Posting WM_FRAMESTARTUP message to control/handle: ctlStates/"));
}

// Panels, labels and tab controls are no receivers, so nothing is posted and nothing is logged.
TEST(FrameStartUpTest, TreeWithoutFramesPostsNothingAndSaysNothing)
{
    QWidget main;
    auto* panel = new QWidget(&main);
    new QLabel(panel);
    new QTabWidget(&main);
    TMessageLog log;
    TDebugLines debug;

    postFrameStartUpMessages(&main, {}, 0, 0);
    QApplication::processEvents();

    EXPECT_TRUE(log.received().empty());
    EXPECT_TRUE(debug.lines().empty());
}

// The start control itself is tested as well: being a frame, it gets its message before the frame
// nested inside it.
TEST(FrameStartUpTest, StartControlThatIsAFrameComesFirst)
{
    TCountingFrame outer;
    outer.setObjectName(QStringLiteral("frameOuter"));
    named<TCountingFrame>(named<QWidget>(&outer, "pnl"), "frameInside");
    TMessageLog log;

    postFrameStartUpMessages(&outer, {}, 0, 0);
    QApplication::processEvents();

    EXPECT_EQ(log.receivers(), (std::vector<QString>{"frameOuter", "frameInside"}));
}

// Listed objects are handled after the tree, in order. Null entries and plain user data are
// skipped, and the first owner without a window stops the walk with an error.
TEST(FrameStartUpTest, ListedOwnersFollowTheTreeUntilOneHasNoWindow)
{
    TMainWindowTree tree;
    TRef<TStartingOwner> first(new TStartingOwner);
    TRef<TWindowlessOwner> second(new TWindowlessOwner);
    TRef<TStartingOwner> third(new TStartingOwner);
    TRef<TPostMessageUserData> plain(new TPostMessageUserData("plain"));
    const std::array<TPostMessageUserData*, 5> objects{plain.get(), nullptr, first.get(), second.get(), third.get()};
    TMessageLog log;

    // Messages queued before the error are still delivered by the processEvents call below.
    EXPECT_EQ(raisedMessage([&] { postFrameStartUpMessages(&tree.main, objects, 0, 0); }),
              "(postFrameStartUpMessages) Uninitialized window handle found for the custom allocated window handle "
              "object named: TWindowlessOwner");
    QApplication::processEvents();

    EXPECT_EQ(
        log.receivers(),
        (std::vector<QString>{"frameInner", "frameNested", "frameList", "frameCloud", "ctlStates", "ownerWindow"}));
    EXPECT_EQ(first->initializations, 1);
    // A count of zero proves that the walk stopped at the windowless owner.
    EXPECT_EQ(third->initializations, 0);
}

TEST(FrameStartUpTest, MissingStartControlIsAnError)
{
    // A null start control raises and posts nothing.
    EXPECT_EQ(raisedMessage([] { postFrameStartUpMessages(nullptr, {}, 0, 0); }),
              "(postFrameStartUpMessage) The starting TWinControl is not assigned.");
}

TEST(HaveAllocatedWinHandleTest, NamesItselfCleansUpAndTakesItsQueuedMessagesAlong)
{
    TRef<TStartingOwner> owner(new TStartingOwner);
    EXPECT_EQ(owner->GetName(), "TStartingOwner");
    EXPECT_TRUE(owner->supportsInterface(kIID_IHaveAllocatedWinHandle));
    EXPECT_TRUE(owner->supportsInterface(kIID_IPostMessageUserData));
    // The temporary owner has no window and is released at the end of the statement.
    EXPECT_FALSE(TRef<TWindowlessOwner>(new TWindowlessOwner)->getWinHandle());
    owner->cleanUp();
    EXPECT_EQ(owner->cleanUps, 1);

    TMessageLog log;
    safePostMessage(owner->getWinHandle(), WM_FRAMESTARTUP, 0, 0);
    // Releasing the last reference destroys the owner and its window, and the message queued for
    // that window goes with it, so nothing is delivered.
    owner = {};
    QApplication::processEvents();
    EXPECT_TRUE(log.received().empty());
}

} // namespace
} // namespace brindle

#include "FrameStartUpTest.moc"
