// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QGroupBox>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "HelpTestSupport.h"
#include "RaisedMessage.h"
#include "TempFolder.h"
#include "common/Shell.h"
#include "common/UserMessagePresenter.h"
#include "common/gui/QtBridge.h"
#include "common/gui/WindowMessages.h"
#include "help/gui/FrameHelpInstructionsLite_unit.h"
#include "help/gui/RichEdit.h"
#include "help/gui/TTimerExtended_unit.h"

namespace brindle {
namespace {

// Qt tests for the help-instructions panel, built inside a form, a tab-page widget and the panel,
// shaped like the main window. Each fixture test swaps in a presenter that collects user messages
// and restores the previous one afterwards, so shell failures are asserted rather than shown. The
// tests trace how a panel finds its RTF document from its owners' names and loads it once. They
// also check how load failures, Ctrl and Shift clicks, the text margins, the panel's colours and
// its blink timer behave.
class CollectingPresenter : public IUserMessagePresenter
{
public:
    void showMessage(const std::string& text) override { messages.push_back(text); }
    TDynamicStringArray messages;
};

// Form name, a dash, panel name and ".rtf": the name SetUp's form and panel produce.
const std::string kCloudDocument = "frmMainSorrel-frameHelpInstructionsLite_cloud.rtf";

// The main window's shape around a panel: the form, a tab page, the panel on it.
class HelpPanelTest : public HelpFolderTest
{
protected:
    void SetUp() override
    {
        HelpFolderTest::SetUp();
        // The substitution file must exist before any panel loads a document.
        writeHelp(std::string(kSubstitutionFileName), rtfDocument("FORUM"));
        form.setObjectName("frmMainSorrel");
        form.resize(973, 200);
        // The panel sits on a plain page widget, not directly on the form, as on a tab page; 973
        // by 73 is the main window's panel size.
        panel = new TframeHelpInstructionsLite(new QWidget(&form));
        panel->setObjectName("frameHelpInstructionsLite_cloud");
        panel->parentWidget()->resize(973, 73);
        panel->resize(973, 73);
        // The previous presenter is kept so TearDown can put it back before the base fixture
        // cleans the help folder.
        m_previousPresenter = setUserMessagePresenter(&presenter);
    }
    void TearDown() override
    {
        setUserMessagePresenter(m_previousPresenter);
        HelpFolderTest::TearDown();
    }

    std::string shownText() const
    {
        return toStdString(panel->findChild<TRichEdit*>("memoInstructions")->toPlainText());
    }

    // The default point falls on the first text line near the left edge, so a click there lands
    // before character 10.
    void click(Qt::KeyboardModifiers modifiers, QPoint at = {20, 8})
    {
        QTest::mouseClick(panel->findChild<TRichEdit*>("memoInstructions")->viewport(), Qt::LeftButton, modifiers, at);
    }

    QWidget form;
    TframeHelpInstructionsLite* panel = nullptr;
    CollectingPresenter presenter;

private:
    IUserMessagePresenter* m_previousPresenter = nullptr;
};

TEST_F(HelpPanelTest, StartUpLoadsTheDocumentNamedAfterThePanel)
{
    postFrameStartUpMessages(&form, {}, 0, 0);
    // Start-up arrives as posted messages, so nothing happens until the event loop delivers them.
    QCoreApplication::processEvents();

    EXPECT_TRUE(panel->getIsInitialized());
    // A missing document is created on start-up, with this placeholder as its content.
    EXPECT_EQ(loadStringFromFile(helpPath(kCloudDocument)), "(EMPTY DOCUMENT)");
    EXPECT_EQ(shownText(), "(EMPTY DOCUMENT)");
    EXPECT_EQ(panel->findChild<TRichEdit*>("memoInstructions")->getHint(), kCloudDocument);
    // Once initialized, the text area is inset 3 pixels left and right and 2 pixels top and
    // bottom.
    EXPECT_EQ(panel->findChild<TRichEdit*>("memoInstructions")->getTextRect(),
              panel->findChild<TRichEdit*>("memoInstructions")->getClientRect().adjusted(3, 2, -3, -2));
    EXPECT_EQ(panel->getSavedGroupColor(), panel->findChild<QGroupBox*>("grpHelp")->palette().color(QPalette::Window));

    // A second start-up message loads nothing again.
    writeHelp(kCloudDocument, "{\\rtf1 changed}");
    postFrameStartUpMessages(&form, {}, 0, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(shownText(), "(EMPTY DOCUMENT)");
}

TEST_F(HelpPanelTest, TheHintNamesTheDocumentAndOwnersNameItOtherwise)
{
    writeHelp("Intro.rtf", "{\\rtf1 Intro \\b text}");
    panel->findChild<TRichEdit*>("memoInstructions")->setHint("Intro.rtf");
    // A hint set before Initialize names the document that loads, instead of one named after the
    // panel.
    panel->Initialize();
    EXPECT_EQ(shownText(), "Intro text");
    EXPECT_EQ(getHelpDocumentFilename(*panel->findChild<TRichEdit*>("memoInstructions")), "Intro.rtf");

    // Only forms and frames own: a panel inside another frame is named after both.
    TFrame outer(&form);
    outer.setObjectName("frameOuter");
    QWidget page(&outer);
    TframeHelpInstructionsLite inner(&page);
    inner.setObjectName("frameHelpInstructionsLite_inner");
    EXPECT_EQ(buildWinControlOwnerChain(&inner, true), "frmMainSorrel.frameOuter");
    inner.Initialize();
    EXPECT_EQ(inner.findChild<TRichEdit*>("memoInstructions")->getHint(),
              "frmMainSorrel-frameOuter-frameHelpInstructionsLite_inner.rtf");
}

TEST_F(HelpPanelTest, APanelWithoutAFormFailsOnce)
{
    TframeHelpInstructionsLite orphan;
    orphan.setObjectName("frameLost");
    // With no form among the owners, the chain is empty.
    EXPECT_EQ(buildWinControlOwnerChain(&orphan, false), "");
    EXPECT_EQ(raisedMessage([&] { orphan.Initialize(); }),
              "(buildWinControlOwnerChain) Unable to find the parent form for the TComponent named: frameLost");
    // The failed Initialize still marks the panel initialized, so the second call raises nothing
    // and margins are never set.
    EXPECT_TRUE(orphan.getIsInitialized());
    EXPECT_EQ(raisedMessage([&] { orphan.Initialize(); }), "");
    EXPECT_EQ(orphan.findChild<TRichEdit*>("memoInstructions")->getTextRect(),
              orphan.findChild<TRichEdit*>("memoInstructions")->getClientRect());
}

// A failed first load leaves the panel empty, and with no document a Ctrl+click does nothing.
TEST_F(HelpPanelTest, AFailedFirstLoadLeavesThePanelEmpty)
{
    // The missing include makes the first load throw before any text is shown.
    writeHelp(kCloudDocument, "%INCLUDE_FILE(gone.rtf)%");
    EXPECT_EQ(raisedMessage([this] { panel->Initialize(); }),
              "(HelpCode::processIncludeFiles) Include file does not exist: " + helpPath("gone.rtf"));
    EXPECT_EQ(shownText(), "");
    writeHelp("gone.rtf", rtfDocument("back"));
    // Ctrl+click reloads only a document that was loaded once, so restoring the include brings
    // nothing back.
    click(Qt::ControlModifier);
    EXPECT_EQ(shownText(), "");
    EXPECT_EQ(getHelpDocumentFilename(*panel->findChild<TRichEdit*>("memoInstructions")), "");
}

TEST_F(HelpPanelTest, ClicksReloadOrEdit)
{
    writeHelp(kCloudDocument, "{\\rtf1 First text, long enough to click into.}");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    panel->Initialize();
    // The file changes after loading, so only a reload can show the second text.
    writeHelp(kCloudDocument, "{\\rtf1 Second text, long enough to click into.}");

    // A plain click only places the caret.
    panel->findChild<TRichEdit*>("memoInstructions")->moveCursor(QTextCursor::End);
    click(Qt::NoModifier);
    EXPECT_EQ(shownText(), "First text, long enough to click into.");
    EXPECT_LT(panel->findChild<TRichEdit*>("memoInstructions")->textCursor().position(), 10);

    // Ctrl wins over Shift: a reload, no edit.
    click(Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(shownText(), "Second text, long enough to click into.");
    // No message means Shift did not start an edit when Ctrl was also held.
    EXPECT_TRUE(presenter.messages.empty());

    // Shift+click opens the document; without the desktop's opener the message names it and the fix.
    const TempFolder emptyBin;
    const std::string savedPath = std::getenv("PATH");
    ::setenv("PATH", emptyBin.path().c_str(), 1);
    panel->findChild<TRichEdit*>("memoInstructions")->moveCursor(QTextCursor::End);
    click(Qt::ShiftModifier);
    ::setenv("PATH", savedPath.c_str(), 1);
    ASSERT_EQ(presenter.messages.size(), 1U);
    EXPECT_EQ(presenter.messages.front().rfind("No program to open web pages and documents was found, so \"", 0), 0U)
        << presenter.messages.front();
    EXPECT_NE(presenter.messages.front().find("frmMainSorrel-frameHelpInstructionsLite_cloud.rtf"), std::string::npos);
    // The failed edit still leaves the caret where the click put it.
    EXPECT_LT(panel->findChild<TRichEdit*>("memoInstructions")->textCursor().position(), 10);
}

TEST(HelpPanelMarginsTest, TextRectangleInsideTheClientArea)
{
    TRichEdit box;
    box.setFrameShape(QFrame::NoFrame);
    box.resize(961, 53);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // Without a frame the client area starts at 0,0 and equals the widget's size.
    ASSERT_EQ(box.getClientRect(), QRect(0, 0, 961, 53));
    setMemoMargins_horizontal(&box, 3);
    // Width 961 with margin 3 gives left 3 and exclusive right 958; height 53 with margin 2 gives
    // top 2 and exclusive bottom 51, so the viewport is 955 by 49.
    EXPECT_EQ(box.getTextRect(), QRect(QPoint(3, 2), QPoint(957, 50))); // right and bottom 958, 51 exclusive
    EXPECT_EQ(box.viewport()->geometry(), QRect(3, 2, 955, 49));
    EXPECT_EQ(raisedMessage([] { setMemoMargins_horizontal(nullptr, 3); }),
              "(setMemoMargins_horizontal) The memo control is unassigned.");
}

// The panel has its own background, money green, inside a cream window like the main window.
TEST_F(HelpPanelTest, PanelsAreMoneyGreenInACreamWindow)
{
    QPalette cream = form.palette();
    cream.setColor(QPalette::Window, QColor(255, 251, 240));
    form.setPalette(cream);
    // Auto-fill makes the cream actually paint, so a panel that only inherited the window colour
    // would show cream, not green.
    form.setAutoFillBackground(true);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    postFrameStartUpMessages(&form, {}, 0, 0);
    QCoreApplication::processEvents();

    const QColor moneyGreen(192, 220, 192);
    EXPECT_EQ(panel->getSavedGroupColor(), moneyGreen);
    // The group box's title row, beside its caption, shows the panel's background.
    const QImage shot = panel->grab().toImage();
    // Row 1 is in the group box's title row; the middle and the point 2 pixels from the right sit
    // beside the caption, not on it.
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, 1), moneyGreen);
    EXPECT_EQ(shot.pixelColor(shot.width() - 2, 1), moneyGreen);
}

TEST_F(HelpPanelTest, BlinkAlternatesAndRestores)
{
    postFrameStartUpMessages(&form, {}, 0, 0);
    QCoreApplication::processEvents();
    const QColor own = panel->getSavedGroupColor();
    const QColor maroon(128, 0, 0);
    EXPECT_FALSE(panel->findChild<TTimerExtended*>("timBlink")->Enabled());
    EXPECT_EQ(panel->findChild<TTimerExtended*>("timBlink")->Interval(), 333);

    // Three ticks give maroon, own, maroon; a fourth tick, with none left, stops the timer and
    // restores the saved colour.
    panel->findChild<TTimerExtended*>("timBlink")->ticksLeft = 3;
    panel->findChild<TTimerExtended*>("timBlink")->setEnabled(true);
    std::vector<QColor> seen;
    for (int tick = 0; tick < 3; ++tick) {
        panel->findChild<TTimerExtended*>("timBlink")->Timer();
        seen.push_back(panel->groupColor());
    }
    EXPECT_EQ(seen, (std::vector<QColor>{maroon, own, maroon}));
    panel->findChild<TTimerExtended*>("timBlink")->Timer(); // no ticks left: completion restores the colour
    EXPECT_FALSE(panel->findChild<TTimerExtended*>("timBlink")->Enabled());
    EXPECT_EQ(panel->groupColor(), own);
}

// The shipped documents show their whole text in the main window's panels: 73 pixels high, the
// window's full width.
TEST_F(HelpPanelTest, ShippedDocumentsFitThePanel)
{
    // Copies the shipped default documents into the test's help folder so the real texts are
    // measured.
    seedHelpDocuments(BRINDLE_HELP_DEFAULTS_DIR);
    for (const char* name : {"frameHelpInstructionsLite_cloud", "frameHelpInstructionsLite_list"}) {
        QWidget window;
        window.setObjectName("frmMainSorrel");
        window.resize(973, 73);
        auto* shown = new TframeHelpInstructionsLite(&window);
        shown->setObjectName(name);
        shown->setGeometry(0, 0, 973, 73);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        shown->Initialize();
        QCoreApplication::processEvents();
        // Setting this variable saves a picture of each panel for inspection.
        if (const char* folder = std::getenv("BRINDLE_HELP_PANEL_SHOTS"))
            window.grab().save(QString("%1/%2.png").arg(folder, name));
        // A scroll bar maximum of 0 means the text needs no scrolling, so all of it is visible.
        EXPECT_EQ(shown->findChild<TRichEdit*>("memoInstructions")->verticalScrollBar()->maximum(), 0) << name;
        EXPECT_EQ(shown->findChild<TRichEdit*>("memoInstructions")->horizontalScrollBar()->maximum(), 0) << name;
    }
}

} // namespace
} // namespace brindle
