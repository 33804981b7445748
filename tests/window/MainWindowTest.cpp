// SPDX-License-Identifier: GPL-3.0-or-later
// The real main window under the offscreen platform, with the real local notes client, settings
// file and help panels.

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <gmock/gmock.h>

#include "LaunchedArguments.h"
#include "MainWindowFixture.h"
#include "QtAppEnvironment.h"
#include "common/AppFolders.h"
#include "common/FileIO.h"
#include "common/TextHelpers.h"
#include "common/Version.h"
#include "common/gui/GuardedApplication.h"
#include "common/gui/QtBridge.h"
#include "controls/zAnimate.h"
#include "controls/zLed.h"
#include "help/gui/FrameHelpInstructionsLite_unit.h"
#include "settings/LoginCipher.h"
#include "settings/SettingsStore.h"
#include "tagcloud/gui/ImageDisplay.h"
#include "tagcloud/gui/frameTagCloudViewer_unit.h"
#include "window/RankedListModel.h"

namespace brindle {
namespace {

using ::testing::Contains;
using ::testing::Pair;

// Registered during static initialisation, so the application object the environment creates
// exists before any test builds a widget; Google Test takes ownership of the environment, and the
// pointer is kept only so that the call runs.
const ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<TGuardedApplication>);

// The caption the window has before start-up has run; once start-up finishes, " - " and the
// version string are appended to it.
const std::string kDesignedCaption = "Brindle - Corvanex, Inc.";

using TRows = std::vector<std::pair<std::string, std::string>>;

// Reads column 0 (the score) and column 1 (the tag name) of the list as text, in the order the
// view's model gives them. The sorting test depends on that order following the header's sort.
TRows listRows(const TfrmMainSorrel& window)
{
    // Assumes the list view exists and has a model; control<> looks the widget up by object name.
    const QAbstractItemModel& model = *control<QTreeView>(window, "listTags")->model();
    TRows rows;
    for (int r = 0; r < model.rowCount(); ++r)
        rows.emplace_back(model.index(r, 0).data().toString().toStdString(),
                          model.index(r, 1).data().toString().toStdString());
    return rows;
}

QString statusText(const TfrmMainSorrel& window)
{
    return control<QLabel>(window, "StatusBar1Text")->text();
}

std::string caption(const TfrmMainSorrel& window)
{
    return window.windowTitle().toStdString();
}

// Enough tags that a search reports its progress several times, a few of which match.
std::vector<std::string> demoTags()
{
    std::vector<std::string> tags
        = {"robotics", "Robotics Lab", "garden", "gardening tools", "Per-entertainment", "Per-music"};
    // With the six named tags this makes 256 names, a count the live-results status text is later
    // checked against.
    for (int i = 0; i < 250; ++i)
        tags.push_back("filler" + std::to_string(i));
    return tags;
}

class MainWindowTest : public MainWindowFixture
{
};

// Every setting is saved before the window is created, because start-up reads the settings file
// only then.
TEST_F(MainWindowTest, StartUpRestoresTheStoredSettingsAndAddsTheVersionToTheCaption)
{
    saveLoginDetails("demo", "demo pw");
    saveLastActiveTabIndex(TfrmMainSorrel::kListTabIndex);
    saveNestedTagsDelimiter("-");
    saveQueryTag("txtSourceTag1", " robots ");
    saveQueryTag("txtSourceTag3", "Per-x");

    // Right after show the caption still lacks the version, because start-up runs from the event
    // loop and not inside show().
    createWindow().show();
    EXPECT_EQ(caption(*m_window), kDesignedCaption);
    // Lets the deferred start-up run; every check below depends on it having finished.
    pumpEvents();

    const TfrmMainSorrel& window = *m_window;
    EXPECT_EQ(caption(window), kDesignedCaption + " - " + getEXEVersionInfoAsString(""));
    EXPECT_TRUE(window.hasStartedUp());
    EXPECT_EQ(control<QTabWidget>(window, "pagViews")->currentIndex(), TfrmMainSorrel::kListTabIndex);
    EXPECT_EQ(control<QLineEdit>(window, "txtNestedTagsDelimiter")->text(), "-");
    EXPECT_EQ(control<QLineEdit>(window, "txtUserName")->text(), "demo");
    EXPECT_EQ(control<QLineEdit>(window, "txtPassword")->text(), "demo pw");
    EXPECT_EQ(control<QLineEdit>(window, "txtSourceTag1")->text(), " robots ");
    EXPECT_EQ(control<QLineEdit>(window, "txtSourceTag2")->text(), "");
    EXPECT_EQ(control<QLineEdit>(window, "txtSourceTag3")->text(), "Per-x");
    // Start-up also initialises the list page's help panel, even though the panel was never shown.
    EXPECT_TRUE(control<TframeHelpInstructionsLite>(window, "frameHelpInstructionsLite_list")->getIsInitialized());
    EXPECT_EQ(control<TzGradBtn>(window, "cmdSearch")->toolTip(),
              "Search your tags using the query you have specified");

    // Shown again, it starts nothing again.
    m_window->hide();
    // Showing the window a second time must not run start-up again. If it did, the version would
    // be appended twice or the stored-login box would appear again.
    m_window->show();
    pumpEvents();
    EXPECT_EQ(caption(window), kDesignedCaption + " - " + getEXEVersionInfoAsString(""));
    // No message box was raised on either show.
    EXPECT_EQ(answeredBoxes(), std::vector<std::string>{});
}

TEST_F(MainWindowTest, AFirstStartShowsTheCloudAndEmptyEditsAtTheDesignedSize)
{
    // No settings are stored, so the window starts on the cloud tab with empty edits.
    const TfrmMainSorrel& window = startWindow();
    EXPECT_EQ(control<QTabWidget>(window, "pagViews")->currentIndex(), TfrmMainSorrel::kCloudTabIndex);
    for (const QLineEdit* edit :
         {control<QLineEdit>(window, "txtUserName"), control<QLineEdit>(window, "txtPassword"),
          control<QLineEdit>(window, "txtSourceTag1"), control<QLineEdit>(window, "txtSourceTag2"),
          control<QLineEdit>(window, "txtSourceTag3"), control<QLineEdit>(window, "txtNestedTagsDelimiter")})
        EXPECT_EQ(edit->text(), "") << edit->objectName().toStdString();
    // Both login edits mask their text with '*', as the style reports for that particular edit.
    for (const QLineEdit* edit : {control<QLineEdit>(window, "txtUserName"), control<QLineEdit>(window, "txtPassword")})
        EXPECT_EQ(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit), '*');
    // The designed size as far as the screen allows, the whole window on the screen.
    const QRect screen = window.screen()->availableGeometry();
    // The size taken up by the title bar and borders, so that the client size can be compared with
    // the space the screen has free.
    const QSize frameMargins = window.frameGeometry().size() - window.size();
    EXPECT_TRUE(screen.contains(window.frameGeometry()));
    // For example, with 1280x720 free and frame margins of 0x30, the window is bounded to 973x690;
    // on a larger screen it is exactly 973x702.
    EXPECT_EQ(window.size(), QSize(973, 702).boundedTo(screen.size() - frameMargins));
    // The tab widget fills the window below a 144-pixel band at the top, across the full width.
    EXPECT_EQ(control<QTabWidget>(window, "pagViews")->geometry(),
              QRect(0, 144, window.width(), window.height() - 144));

    // Where the tags come from, said where a new user looks.
    EXPECT_TRUE(control<TImageDisplay>(window, "imgDisplay")->placeholderText().contains("ENEX"));
    EXPECT_TRUE(statusText(window).contains("Cloud"));
}

// A dark desktop palette leaves the window's designed light look whole, so every caption stays
// readable.
TEST_F(MainWindowTest, TheWindowKeepsItsLookUnderADarkPalette)
{
    // The application palette is saved and restored at the end. The checks in between do not
    // return early, so later tests do not inherit the dark palette.
    const QPalette saved = QApplication::palette();
    QPalette dark;
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::AlternateBase})
        dark.setColor(role, QColor(40, 40, 40));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(role, Qt::white);
    QApplication::setPalette(dark);
    const TfrmMainSorrel& window = startWindow();
    // Optional: when this variable names a folder, a picture of the window is saved there for
    // inspection. grab() is not const, hence the cast.
    if (const char* folder = std::getenv("BRINDLE_WINDOW_SHOTS"))
        const_cast<TfrmMainSorrel&>(window).grab().save(QString("%1/dark-palette.png").arg(folder));
    // The window keeps the background colour it sets itself, whatever the desktop palette is.
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(255, 251, 240));
    const QLineEdit* edit = control<QLineEdit>(window, "txtSourceTag1");
    // Thresholds on QColor lightness (0 to 255): edit backgrounds above 200 and texts below 60, so
    // dark text on a light ground survives the dark application palette.
    EXPECT_GT(edit->palette().color(QPalette::Base).lightness(), 200);
    EXPECT_LT(edit->palette().color(QPalette::Text).lightness(), 60);
    EXPECT_LT(control<QLabel>(window, "lblUserName")->palette().color(QPalette::WindowText).lightness(), 60);
    EXPECT_LT(control<QLabel>(window, "StatusBar1Text")->palette().color(QPalette::WindowText).lightness(), 60);
    EXPECT_LT(control<QTabWidget>(window, "pagViews")->palette().color(QPalette::WindowText).lightness(), 60);
    QApplication::setPalette(saved);
}

// A screen reader meets every control with its role, its name and, for a command, its action.
TEST_F(MainWindowTest, ScreenReadersGetNamedControlsAndPressableCommands)
{
    const TfrmMainSorrel& window = startWindow();
    // Returns the accessibility interface of the child with that object name; it is null if no
    // such widget exists, which the ASSERTs below catch.
    const auto accessible = [&](const char* name) {
        return QAccessible::queryAccessibleInterface(window.findChild<QWidget*>(QString::fromLatin1(name)));
    };
    const std::pair<const char*, const char*> edits[]
        = {{"txtUserName", "User name"}, {"txtPassword", "Password"},
           {"txtSourceTag1", "Tag 1"},   {"txtSourceTag2", "Tag 2"},
           {"txtSourceTag3", "Tag 3"},   {"txtNestedTagsDelimiter", "Delimiter for Nested Tags"}};
    // Each edit reports itself as editable text and is named by its label text, not by its object
    // name.
    for (const auto& [name, label] : edits) {
        QAccessibleInterface* edit = accessible(name);
        ASSERT_NE(edit, nullptr) << name;
        EXPECT_EQ(edit->role(), QAccessible::EditableText) << name;
        EXPECT_EQ(edit->text(QAccessible::Name).toStdString(), label) << name;
    }
    const std::pair<const char*, const char*> commands[] = {{"cmdSearch", "SEARCH"},
                                                            {"cmdClearQuery", "CLEAR"},
                                                            {"cmdVideoTutorial", "TUTORIAL VIDEO"},
                                                            {"cmdLaunchEvernote", "SHOW NOTES IN EVERNOTE"}};
    // Each command button is a Button role, is named by its caption and offers the press action.
    for (const auto& [name, caption] : commands) {
        QAccessibleInterface* command = accessible(name);
        ASSERT_NE(command, nullptr) << name;
        EXPECT_EQ(command->role(), QAccessible::Button) << name;
        EXPECT_EQ(command->text(QAccessible::Name).toStdString(), caption) << name;
        ASSERT_NE(command->actionInterface(), nullptr) << name;
        EXPECT_TRUE(command->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
    // Pressing SEARCH through accessibility reaches the same handler as a click. With the user
    // name empty, this gives the login prompt box.
    accessible("cmdSearch")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(answeredBoxes(),
              std::vector<std::string>{"Please enter your Evernote login details.  User name is currently empty."});
    // The delimiter help button has no caption checked here, but it must still carry an accessible
    // name.
    EXPECT_FALSE(accessible("cmdNestedTagsDelimiterHelp")->text(QAccessible::Name).isEmpty());
}

// Tab goes round every control of the window and the page shown, into the help panel and out of
// it again, Shift+Tab the same way back; keys typed in the help panel leave its text alone.
TEST_F(MainWindowTest, TabVisitsEveryControlAndTheHelpPanelIsReadOnly)
{
    TfrmMainSorrel& window = startWindow();
    // The window needs to be active so that focus changes and Tab key clicks reach it.
    window.activateWindow();
    const QStringList commonControls
        = {"txtUserName",     "txtPassword",      "txtNestedTagsDelimiter", "cmdNestedTagsDelimiterHelp",
           "txtSourceTag1",   "txtSourceTag2",    "txtSourceTag3",          "cmdClearQuery",
           "cmdSearch",       "cmdVideoTutorial", "cmdLaunchEvernote",      "qt_tabwidget_tabbar",
           "memoInstructions"};
    const std::pair<int, QString> pages[]
        = {{TfrmMainSorrel::kCloudTabIndex, "imgDisplay"}, {TfrmMainSorrel::kListTabIndex, "listTags"}};
    for (const auto& [page, view] : pages) {
        control<QTabWidget>(window, "pagViews")->setCurrentIndex(page);
        QWidget* const first = control<QLineEdit>(window, "txtUserName");
        first->setFocus(Qt::OtherFocusReason);
        // On displays where the window cannot take keyboard focus, the walk below would be
        // meaningless, so the test is skipped instead.
        if (QApplication::focusWidget() != first)
            GTEST_SKIP() << "this display gives the window no keyboard focus (a compositor without a keyboard)";
        QStringList visited;
        // Records each focused widget and presses Tab until focus returns to the first edit. The
        // 30-step cap ends the loop if the chain never closes.
        for (int step = 0; step < 30 && (visited.isEmpty() || QApplication::focusWidget() != first); ++step) {
            visited.append(QApplication::focusWidget()->objectName());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // The page's own view comes last, after the tab bar and the help memo.
        EXPECT_EQ(visited, commonControls + QStringList{view}) << page;

        QStringList back;
        // Walks backwards with Shift+Tab, prepending each widget so that the list reads in forward
        // order.
        for (int step = 0; step < 30 && (back.isEmpty() || QApplication::focusWidget() != first); ++step) {
            back.prepend(QApplication::focusWidget()->objectName());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        }
        // The backward walk starts at the first edit, so that edit ends up last. For example, [B,
        // C, A] becomes [A, B, C], which is then compared with the forward walk.
        back.prepend(back.takeLast());
        EXPECT_EQ(back, visited) << page;
    }

    // The memo lives inside the list page's help panel and is looked up there by name.
    auto* const help = control<TframeHelpInstructionsLite>(window, "frameHelpInstructionsLite_list")
                           ->findChild<QTextEdit*>("memoInstructions");
    const QString text = help->toPlainText();
    help->setFocus(Qt::OtherFocusReason);
    // Typing, Delete and Backspace are all sent to the memo. The text compared afterwards proves
    // that none of them edited it.
    QTest::keyClicks(help, "typed");
    QTest::keyClick(help, Qt::Key_Delete);
    QTest::keyClick(help, Qt::Key_Backspace);
    EXPECT_EQ(help->toPlainText(), text);
}

// Ctrl+Q closes the window as its close button does, saving its settings; F1 opens the help page.
TEST_F(MainWindowTest, CtrlQClosesAndF1OpensTheHelpPage)
{
    TfrmMainSorrel& window = startWindow();
    // From here on, launches through the desktop opener are recorded to the returned file instead
    // of opening anything.
    const std::string out = recordOpenerLaunches();
    window.activateWindow();
    // F1 launches the opener once, with the shipped tutorial page.
    QTest::keyClick(&window, Qt::Key_F1);
    const TDynamicStringArray launched = launchedArguments(out);
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_TRUE(EndsWith(launched[0], "tutorial/index.html", true)) << launched[0];

    // Ctrl+Q takes the same shut-down path as the close button, which writes the form position
    // ("Top" among its keys).
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(window.hasShutDown());
    EXPECT_TRUE(isIniVarStored(kMainFormSection, "Top"));
}

// A stored place on no screen (a monitor since unplugged) comes back onto one.
TEST_F(MainWindowTest, AWindowStoredOffEveryScreenStartsOnOne)
{
    TIniFile settings(IniFileName(""));
    // In the stored order Top, Left, Height, Width this is top 5000, left 9000, 600 high, 900
    // wide, a place off any plausible screen.
    SaveFormPosToIniFile(kMainFormSection, {5000, 9000, 600, 900, true}, settings);
    const TfrmMainSorrel& window = startWindow();
    const QRect screen = window.screen()->availableGeometry();
    // Only the top-left corner is required on screen. The window may still be larger than the
    // screen, because its minimum size wins.
    EXPECT_TRUE(screen.contains(window.frameGeometry().topLeft()))
        << window.frameGeometry().x() << "," << window.frameGeometry().y();
    // Shrunk to the screen where the window's smallest size allows.
    EXPECT_LE(window.frameGeometry().height(), screen.height());
}

// Stored 0, 0, 500, 800 (Top, Left, Height, Width): the screen's top-left corner, that size.
TEST_F(MainWindowTest, AStoredSizeSmallerThanTheDesignedOneIsHonoured)
{
    TIniFile settings(IniFileName(""));
    SaveFormPosToIniFile(kMainFormSection, {0, 0, 500, 800, true}, settings);
    const TfrmMainSorrel& window = startWindow();
    // Stored top 0, left 0, height 500, width 800 reads back as QRect(x 0, y 0, width 800, height
    // 500). The frame, not the client area, takes the stored values.
    EXPECT_EQ(window.frameGeometry(), QRect(0, 0, 800, 500));
}

TEST_F(MainWindowTest, ABadlyStoredLoginStopsTheStartUpButTheFramesStillStart)
{
    // A login is enciphered with the real key, but its text has no separator, so it decrypts fine
    // yet fails to parse.
    const std::string key = obtainLoginCipherKey(loginCipherKeyFileName());
    quickSaveIniVar(kMiscSection, "randomizer", encipherLogin("no separator", key));
    saveLastActiveTabIndex(TfrmMainSorrel::kCloudTabIndex);
    saveNestedTagsDelimiter("-");

    const TfrmMainSorrel& window = startWindow();
    // The parse failure is reported once, with the method name in brackets, and start-up stops
    // there.
    EXPECT_EQ(
        answeredBoxes(),
        std::vector<std::string>{"(TfrmMainSorrel.loadLoginDetails) Login details appear to be invalid.  Bad format."});
    // Start-up stopped before the version was appended.
    EXPECT_EQ(caption(window), kDesignedCaption);
    // Neither the stored cloud tab nor the stored delimiter is applied, because start-up stopped
    // before restoring them.
    EXPECT_EQ(control<QTabWidget>(window, "pagViews")->currentIndex(), TfrmMainSorrel::kListTabIndex);
    EXPECT_EQ(control<QLineEdit>(window, "txtSourceTag1")->text(), "robotics");
    EXPECT_EQ(control<QLineEdit>(window, "txtNestedTagsDelimiter")->text(), "");
    EXPECT_EQ(control<QLineEdit>(window, "txtUserName")->text(), "");
    // Both help panels are still initialised, although the rest of start-up stopped.
    EXPECT_TRUE(control<TframeHelpInstructionsLite>(window, "frameHelpInstructionsLite_cloud")->getIsInitialized());
    EXPECT_TRUE(control<TframeHelpInstructionsLite>(window, "frameHelpInstructionsLite_list")->getIsInitialized());

    // What start-up did not load, closing does not overwrite.
    m_window->close();
    EXPECT_EQ(loadNestedTagsDelimiter(), "-");
    EXPECT_EQ(loadLastActiveTabIndex(), TfrmMainSorrel::kCloudTabIndex);
}

// Two windows on one settings file: closing one saves only what the user changed in it, so the
// other's newer choices survive.
TEST_F(MainWindowTest, ClosingKeepsWhatAnotherWindowSavedMeanwhile)
{
    saveNestedTagsDelimiter("-");
    saveLastActiveTabIndex(TfrmMainSorrel::kCloudTabIndex);
    TfrmMainSorrel& window = startWindow();
    TIniFile settings(IniFileName(""));
    // Another writer stores a new place and a new delimiter after this window has started.
    SaveFormPosToIniFile(kMainFormSection, {10, 20, 600, 800, true}, settings);
    saveNestedTagsDelimiter("::");
    // The only change made in this window is the tab.
    control<QTabWidget>(window, "pagViews")->setCurrentIndex(TfrmMainSorrel::kListTabIndex);

    window.close();
    // The delimiter was not edited here, so the other writer's "::" survives. The tab was edited,
    // so it is written. The window was not moved, so the stored width of 800 is kept.
    EXPECT_EQ(loadNestedTagsDelimiter(), "::");
    EXPECT_EQ(loadLastActiveTabIndex(), TfrmMainSorrel::kListTabIndex);
    EXPECT_EQ(quickLoadIniVar_integer(kMainFormSection, "Width", 0), 800);
}

// A search stores the delimiter; setting the one before back and closing stores that again, and
// the next start shows it.
TEST_F(MainWindowTest, ADelimiterSetBackAfterASearchIsSavedAtClosing)
{
    importTags(demoTags());
    saveNestedTagsDelimiter("-");
    TfrmMainSorrel& window = startWindow();
    QLineEdit* const delimiter = control<QLineEdit>(window, "txtNestedTagsDelimiter");
    delimiter->setText(QStringLiteral("/"));
    // A search writes the delimiter at once, so the stored value becomes "/".
    search({"robotics"});
    ASSERT_EQ(loadNestedTagsDelimiter(), "/");
    // "-" equals the value loaded at start-up, yet it differs from what is stored now. Closing
    // must still write it.
    delimiter->setText(QStringLiteral("-"));

    window.close();
    EXPECT_EQ(loadNestedTagsDelimiter(), "-");
    // The window is destroyed and a new one is started, to show that the next start reads "-".
    m_window.reset();
    EXPECT_EQ(control<QLineEdit>(startWindow(), "txtNestedTagsDelimiter")->text(), "-");
}

TEST_F(MainWindowTest, WithoutTheNotesClientTheProgramSaysSoAndEndsWithCodeZero)
{
    // Removing the file that registers the notes client makes the started program unable to find
    // its client.
    std::filesystem::remove(m_home.path() + "/CorvanexInc/AppPaths.ini");
    QProcess child;
    // The program runs as a separate process, because it is expected to end on its own; its
    // message boxes are read back from standard output.
    child.start(QStringLiteral(BRINDLE_WINDOW_STARTUP_CHILD), {});
    // Allows up to 60 seconds for the child to show its message and exit.
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    const std::string boxes = child.readAllStandardOutput().toStdString();
    for (const char* part : {"Brindle will now shut down: it takes the tags from its notes client, brindle-notes, and "
                             "could not find it.\n\nNo notes client was found: ",
                             "run \"brindle-notes register\""})
        EXPECT_NE(boxes.find(part), std::string::npos) << boxes;
    // On this platform the message must not speak of a registry.
    EXPECT_EQ(boxes.find("registry"), std::string::npos) << boxes;
    // It saved nothing on its way out.
    EXPECT_FALSE(std::filesystem::exists(IniFileName("")));
}

// Login, two terms and the Enter key: a full search that also stores the login.
TEST_F(MainWindowTest, ASearchFillsTheListAndTheCloudAndStoresTheLogin)
{
    importTags(demoTags());
    TfrmMainSorrel& window = startWindow();
    control<QLineEdit>(window, "txtUserName")->setText(QStringLiteral("demo"));
    control<QLineEdit>(window, "txtPassword")->setText(QStringLiteral("demo pw"));
    control<QLineEdit>(window, "txtSourceTag1")->setText(QStringLiteral("robotics"));
    control<QLineEdit>(window, "txtSourceTag2")->setText(QStringLiteral("garden"));
    // Enter in an edit searches, as SEARCH does.
    QTest::keyClick(control<QLineEdit>(window, "txtSourceTag2"), Qt::Key_Return);
    // The search runs asynchronously; the wait ends when no search is under way.
    waitFor([&] { return window.searchesUnderWay() == 0; });

    EXPECT_EQ(answeredBoxes(), std::vector<std::string>{});
    const TRows rows = listRows(window);
    ASSERT_GE(rows.size(), 5u);
    // Rows arrive ranked, so the front row carries the top score of 100, and that row is the one
    // selected.
    EXPECT_EQ(rows.front().first, "100");
    EXPECT_EQ(window.getSelectedListViewTag(), rows.front().second);
    // The tests reach no secret store: the status line ends the search saying the login is weakly kept.
    EXPECT_TRUE(statusText(window).startsWith("Your login is stored only weakly")) << statusText(window).toStdString();
    EXPECT_TRUE(control<QLabel>(window, "StatusBar1Text")->toolTip().startsWith("The login is stored only weakly"));
    // The weak-storage warning is shown in red, as the status text and tooltip above also
    // indicate.
    EXPECT_EQ(control<QLabel>(window, "StatusBar1Text")->palette().color(QPalette::WindowText), toQColor(clRed));
    EXPECT_TRUE(control<TframeTagCloudViewer>(window, "frameTagCloudViewer1")->getIsTagCloudLoaded());
    // The cloud holds one element per list row.
    EXPECT_EQ(control<TframeTagCloudViewer>(window, "frameTagCloudViewer1")->getTagCloudElements().size(), rows.size());
    EXPECT_FALSE(control<TzLed>(window, "ledSearching")->Enabled());
    // The searching light is neither lit nor blinking once the search has ended.
    EXPECT_FALSE(control<TzLed>(window, "ledSearching")->Blink());
    EXPECT_TRUE(window.isLoggedIn());
    EXPECT_EQ(loadLoginDetails(), (TLoginDetails{"demo", "demo pw"}));
    // Each search writes its scores report under the local scores folder.
    EXPECT_TRUE(std::filesystem::exists(getAppDataDir_local("scores", "") + "SoftTags.txt"));
}

TEST_F(MainWindowTest, ShowNotesTakesTheFrontTagOnTheCloudAndTheSelectedRowOnTheList)
{
    importTags(demoTags());
    TfrmMainSorrel& window = startWindow();
    control<QTabWidget>(window, "pagViews")->setCurrentIndex(TfrmMainSorrel::kCloudTabIndex);
    // Before any search there is nothing to show, so a box asks for a search first.
    control<TzGradBtn>(window, "cmdLaunchEvernote")->Click();
    EXPECT_EQ(answeredBoxes(), std::vector<std::string>{"Please execute a search first."});

    search({"robotics"});
    const std::string out = m_home.path() + "/launched";
    ::setenv("BRINDLE_PRINT_ARGS_OUT", out.c_str(), 1);
    const std::string front
        = control<TframeTagCloudViewer>(window, "frameTagCloudViewer1")->getTagThatIsClosest()->getTagText();
    control<TzGradBtn>(window, "cmdLaunchEvernote")->Click();
    EXPECT_EQ(answeredBoxes(), std::vector<std::string>{});
    // The client is started with three arguments; the third is the tag: query, with the tag name
    // in double quotes.
    EXPECT_EQ(launchedArguments(out), (TDynamicStringArray{"showNotes", "/q", "tag:\"" + Trim(front) + "\""}));

    // The list: a double click on a row shows that row's tag.
    control<QTabWidget>(window, "pagViews")->setCurrentIndex(TfrmMainSorrel::kListTabIndex);
    const TRows rows = listRows(window);
    const auto lab
        = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row.second == "Robotics Lab"; });
    ASSERT_NE(lab, rows.end());
    // Column 1 holds the tag name; its cell is scrolled into view and events are pumped so that
    // visualRect gives a clickable place.
    const QModelIndex index
        = control<QTreeView>(window, "listTags")->model()->index(static_cast<int>(lab - rows.begin()), 1);
    control<QTreeView>(window, "listTags")->scrollTo(index);
    pumpEvents();
    const QRect cell = control<QTreeView>(window, "listTags")->visualRect(index);
    // Removes the previous record, so that only this double click's launch is read.
    std::filesystem::remove(out);
    QTest::mouseClick(control<QTreeView>(window, "listTags")->viewport(), Qt::LeftButton, {}, cell.center());
    // A single click only selects; the status line repeats the tag in capitals.
    EXPECT_EQ(statusText(window), "Currently selected tag: ROBOTICS LAB");
    QTest::mouseDClick(control<QTreeView>(window, "listTags")->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(launchedArguments(out), (TDynamicStringArray{"showNotes", "/q", "tag:\"Robotics Lab\""}));
    // Enter on the current row does the same.
    std::filesystem::remove(out);
    // Enter on the current row launches the same query as a double click.
    QTest::keyClick(control<QTreeView>(window, "listTags"), Qt::Key_Return);
    EXPECT_EQ(launchedArguments(out), (TDynamicStringArray{"showNotes", "/q", "tag:\"Robotics Lab\""}));

    // With no row selected on the list tab, the command asks for a tag to be chosen first.
    control<QTreeView>(window, "listTags")->clearSelection();
    control<TzGradBtn>(window, "cmdLaunchEvernote")->Click();
    EXPECT_EQ(answeredBoxes(),
              std::vector<std::string>{
                  "Please select a Tag first by moving it to the center until it is highlighted in red."});
}

TEST_F(MainWindowTest, ClosingWritesThePlaceTheDelimiterAndTheTabOnceAndClearChangesNoSetting)
{
    TfrmMainSorrel& window = startWindow();
    control<QLineEdit>(window, "txtNestedTagsDelimiter")->setText(QStringLiteral("::"));
    control<QTabWidget>(window, "pagViews")->setCurrentIndex(TfrmMainSorrel::kListTabIndex);
    // CLEAR empties the query edits but writes nothing: the settings file does not even exist yet.
    control<TzGradBtn>(window, "cmdClearQuery")->Click();
    EXPECT_EQ(control<QLineEdit>(window, "txtSourceTag1")->text(), "");
    EXPECT_FALSE(std::filesystem::exists(IniFileName("")));

    window.close();
    EXPECT_TRUE(window.hasShutDown());
    EXPECT_EQ(loadNestedTagsDelimiter(), "::");
    EXPECT_EQ(loadLastActiveTabIndex(), TfrmMainSorrel::kListTabIndex);
    // Closing writes the frame's current width, along with the delimiter and the tab.
    EXPECT_EQ(quickLoadIniVar_integer(kMainFormSection, "Width", 0), window.frameGeometry().width());
    // The cleared query tag is stored as empty.
    EXPECT_EQ(loadQueryTag("txtSourceTag1"), "");

    // Destroying the window does not write again.
    saveNestedTagsDelimiter("changed since");
    m_window.reset();
    EXPECT_EQ(loadNestedTagsDelimiter(), "changed since");
}

TEST_F(MainWindowTest, TheDelimiterHelpBoxHasItsSixLines)
{
    TfrmMainSorrel& window = startWindow();
    control<QPushButton>(window, "cmdNestedTagsDelimiterHelp")->click();
    // When a preset answer is set, the box is recorded instead of shown. The six lines are joined
    // by CR LF.
    EXPECT_EQ(answeredBoxes(),
              std::vector<std::string>{
                  "If you use a prefix for your Tags to indicate they are children tags, enter it here.\r\n"
                  "If Brindle sees a query term that starts with that prefix, it will only include\r\n"
                  "Tags that start with that prefix in the search.  For example, if you set the\r\n"
                  "delimiter to \"-\", and search for \"Per-entertainment\", then only\r\n"
                  "Tags that begin with \"Per-\" will be included during the search.\r\n"
                  "Note: the double-quotes shown should *not* be included in your search terms!"});

    // Shown for real, the box keeps its six lines whole.
    MessageBox::clearNextAnswer();
    // With no preset answer, the click shows the box modally. The zero-delay timer then fires
    // inside the box's own event loop, measures it and closes it.
    int shownLines = 0;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        box->adjustSize();
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        // The number of lines is the label's height divided by the font's line spacing; for
        // example, 120 pixels at a spacing of 20 counts 6.
        shownLines = label->height() / label->fontMetrics().lineSpacing();
        box->close();
    });
    control<QPushButton>(window, "cmdNestedTagsDelimiterHelp")->click();
    // Puts a preset answer back once the real box has been closed.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    EXPECT_EQ(shownLines, 6);
}

// The tutorial opens in the desktop's opener (here print_args, linked into a private PATH as
// xdg-open): the shipped page unless the settings name another address.
TEST_F(MainWindowTest, TheTutorialOpensTheShippedPageOrTheAddressTheSettingsName)
{
    TfrmMainSorrel& window = startWindow();
    const std::string out = recordOpenerLaunches();

    control<TzGradBtn>(window, "cmdVideoTutorial")->Click();
    const TDynamicStringArray shipped = launchedArguments(out);
    ASSERT_EQ(shipped.size(), 1u);
    // rfind with position 0 tests for a prefix: the shipped page is passed as a file URL.
    EXPECT_EQ(shipped[0].rfind("file:///", 0), 0u) << shipped[0];
    EXPECT_TRUE(EndsWith(shipped[0], "tutorial/index.html", true)) << shipped[0];

    // A tutorialUrl setting replaces the shipped page. The setting is read at each click, without
    // a restart.
    quickSaveIniVar(kMiscSection, "tutorialUrl", "https://tutorial.example/brindle");
    std::filesystem::remove(out);
    control<TzGradBtn>(window, "cmdVideoTutorial")->Click();
    EXPECT_EQ(launchedArguments(out), TDynamicStringArray{"https://tutorial.example/brindle"});
    EXPECT_EQ(answeredBoxes(), std::vector<std::string>{});
}

// A SEARCH clicked while a search scores overtakes it: the older search stops, the light stays
// on for the newer one, and the views show the newer search whole, as a search of its own shows it.
TEST_F(MainWindowTest, ASearchStartedDuringASearchOvertakesItAndTheViewsShowTheNewerOne)
{
    importTags(demoTags());
    TfrmMainSorrel& window = startWindow();
    search({"garden"});
    // The list that a "garden" search produces alone is the reference the overtaken case must
    // match.
    const TRows gardenAlone = listRows(window);
    search({"robotics"});
    // Ensures the two searches give different lists, so that the final comparison can tell them
    // apart.
    ASSERT_NE(listRows(window), gardenAlone);

    bool nestedRan = false;
    bool indicatorOnAfterNested = false;
    // Bound to the window's context, this runs during the next event processing. That happens
    // while the robotics search below is waiting, so SEARCH is clicked in the middle of that
    // search.
    QTimer::singleShot(0, &window, [&] {
        fillSearchEdits({"garden"});
        control<TzGradBtn>(window, "cmdSearch")->Click();
        // Right after the click both searches are counted as under way, and the light is lit or
        // blinking.
        nestedRan = window.searchesUnderWay() == 2;
        indicatorOnAfterNested
            = control<TzLed>(window, "ledSearching")->Enabled() || control<TzLed>(window, "ledSearching")->Blink();
    });
    // While this call is waiting, the timer above starts the garden search that overtakes it.
    search({"robotics"});

    EXPECT_TRUE(nestedRan);
    EXPECT_TRUE(indicatorOnAfterNested);
    EXPECT_EQ(answeredBoxes(), std::vector<std::string>{});
    // The list shows the garden search exactly as if it had run alone.
    EXPECT_EQ(listRows(window), gardenAlone);
    std::vector<std::string> cloudTags;
    // The cloud's elements are text elements. Their tags, sorted, must match the garden rows,
    // sorted.
    for (const auto& element : control<TframeTagCloudViewer>(window, "frameTagCloudViewer1")->getTagCloudElements())
        cloudTags.push_back(static_cast<const TTagCloudElement_text&>(*element).getTagText());
    std::vector<std::string> gardenTags;
    for (const auto& [score, tag] : gardenAlone)
        gardenTags.push_back(tag);
    std::sort(cloudTags.begin(), cloudTags.end());
    std::sort(gardenTags.begin(), gardenTags.end());
    EXPECT_EQ(cloudTags, gardenTags);
    // The substring matches both "robotics" and "Robotics". Its absence shows the overtaken search
    // wrote nothing to the scores report.
    EXPECT_EQ(loadStringFromFile(getAppDataDir_local("scores", "") + "SoftTags.txt").find("obotics"),
              std::string::npos);
    EXPECT_FALSE(control<TzLed>(window, "ledSearching")->Enabled());
    EXPECT_FALSE(control<TzLed>(window, "ledSearching")->Blink());
}

// After a SEARCH, typing ranks the names it fetched again: the list and the cloud show the new
// best tags (front tag and selection on the best), the status line says what they are, and the
// sphere keeps its freeze. Nothing else of a search happens: no report, no saved terms, no light.
// Before the first SEARCH, and with the setting off, typing changes nothing.
TEST_F(MainWindowTest, TypingAfterASearchShowsLiveResultsOfTheFetchedNames)
{
    importTags(demoTags());
    // The first pass runs with live results on, the default. The second stores the setting "off"
    // before its window starts.
    for (const bool live : {true, false}) {
        SCOPED_TRACE(live);
        if (!live)
            quickSaveIniVar(kMiscSection, "liveResults", "off");
        TfrmMainSorrel& window = startWindow();
        QLineEdit* const tag1 = control<QLineEdit>(window, "txtSourceTag1");
        auto* viewer = control<TframeTagCloudViewer>(window, "frameTagCloudViewer1");
        tag1->setText(QStringLiteral("garden"));
        // Before any SEARCH no names have been fetched, so typing leaves the list empty even after
        // a pause.
        QTest::qWait(300);
        EXPECT_EQ(listRows(window), TRows{});

        search({"robotics"});
        const TRows robotics = listRows(window);
        const std::string reportPath = getAppDataDir_local("scores", "") + "SoftTags.txt";
        // The report and the settings file are captured now, so it can be checked that live
        // results write neither.
        const std::string report = loadStringFromFile(reportPath);
        const std::string settings = loadStringFromFile(IniFileName(""));
        // Space on the cloud freezes it; live results must keep that freeze.
        viewer->imgDisplayKeyDown(Qt::Key_Space, {});
        ASSERT_TRUE(viewer->getIsFrozen());

        tag1->clear();
        QTest::keyClicks(tag1, QStringLiteral("garden"));
        if (!live) {
            // With the setting off, typing is given time to act, but the list stays that of the
            // robotics search.
            QTest::qWait(400);
            EXPECT_EQ(listRows(window), robotics);
            window.close();
            continue;
        }
        waitFor([&] { return statusText(window).startsWith("Live results of the "); });
        const TRows rows = listRows(window);
        EXPECT_THAT(statusText(window).toStdString(),
                    ::testing::MatchesRegex("Live results of the " + std::to_string(demoTags().size())
                                            + " tag names fetched at [0-2][0-9]:[0-5][0-9]:[0-5][0-9]: "
                                            + std::to_string(rows.size())
                                            + " scored 30 % or more. SEARCH fetches the names again."));
        ASSERT_GE(rows.size(), 2u);
        EXPECT_EQ(rows.front().first, "100");
        EXPECT_EQ(window.getSelectedListViewTag(), rows.front().second);
        // The cloud's front tag, the list's selection and the top row are the same best tag.
        EXPECT_EQ(viewer->getTagThatIsClosest()->getTagText(), rows.front().second);
        EXPECT_EQ(viewer->getTagCloudElements().size(), rows.size());
        EXPECT_TRUE(viewer->getIsFrozen());
        EXPECT_EQ(loadStringFromFile(reportPath), report);
        EXPECT_EQ(loadStringFromFile(IniFileName("")), settings);
        EXPECT_FALSE(control<TzLed>(window, "ledSearching")->Enabled());

        // The live list is the list a SEARCH of the same terms shows.
        search({"garden"});
        EXPECT_EQ(listRows(window), rows);
        window.close();
    }
}

// The list's Tag column carries the letters each row's own term matched: a tag found by two
// terms marks different letters in its two rows.
TEST_F(MainWindowTest, TheListMarksTheLettersEachRowsTermMatched)
{
    // "robotics garden" is matched by two terms, so it has one row for each term.
    importTags({"robotics", "garden", "robotics garden", "Per-music"});
    TfrmMainSorrel& window = startWindow();
    control<QLineEdit>(window, "txtNestedTagsDelimiter")->setText(QStringLiteral("-"));
    search({"robotics", "Per-mus", "garden"});
    const QAbstractItemModel* model = control<QTreeView>(window, "listTags")->model();
    std::vector<std::pair<std::string, QList<int>>> marked;
    for (int row = 0; row < model->rowCount(); ++row)
        marked.emplace_back(model->index(row, 1).data().toString().toStdString(),
                            model->index(row, 1).data(TRankedListModel::kMatchedLettersRole).value<QList<int>>());
    EXPECT_THAT(marked,
                ::testing::UnorderedElementsAre(Pair("robotics", QList<int>{0, 8}), Pair("garden", QList<int>{0, 6}),
                                                Pair("robotics garden", QList<int>{0, 8}),
                                                Pair("robotics garden", QList<int>{9, 6}),
                                                Pair("Per-music", QList<int>{4, 3})));
}

// One tag found, or none: both views show this search, never the one before; the one tag can be
// shown from either tab.
TEST_F(MainWindowTest, ASearchThatFindsOneTagOrNoneShowsItInBothViews)
{
    importTags(demoTags());
    TfrmMainSorrel& window = startWindow();
    search({"robotics"});
    ASSERT_GT(listRows(window).size(), 1u);

    control<QLineEdit>(window, "txtNestedTagsDelimiter")->setText(QStringLiteral("-"));
    search({"Per-music"});
    EXPECT_EQ(answeredBoxes(), std::vector<std::string>{});
    EXPECT_EQ(listRows(window), (TRows{{"100", "Per-music"}}));
    EXPECT_EQ(statusText(window), "Only one tag scored 30 % or more against the search terms.");
    const std::string out = m_home.path() + "/launched";
    ::setenv("BRINDLE_PRINT_ARGS_OUT", out.c_str(), 1);
    for (const int tab : {TfrmMainSorrel::kCloudTabIndex, TfrmMainSorrel::kListTabIndex}) {
        control<QTabWidget>(window, "pagViews")->setCurrentIndex(tab);
        std::filesystem::remove(out);
        control<TzGradBtn>(window, "cmdLaunchEvernote")->Click();
        EXPECT_EQ(launchedArguments(out), (TDynamicStringArray{"showNotes", "/q", "tag:\"Per-music\""})) << tab;
    }

    search({"zzzzqqqq"});
    EXPECT_EQ(answeredBoxes(), std::vector<std::string>{"No tag scored 30 % or more against the search terms."});
    EXPECT_EQ(listRows(window), TRows{});
    EXPECT_EQ(control<TframeTagCloudViewer>(window, "frameTagCloudViewer1")->getTagThatIsClosest(), nullptr);
    EXPECT_EQ(statusText(window), "No tag scored 30 % or more against the search terms.");
    EXPECT_FALSE(control<TzLed>(window, "ledSearching")->Enabled());
}

// Tag names made of what a query or a command line could misread reach the notes client whole, from
// either tab, and the client's query finds exactly that tag's note.
TEST_F(MainWindowTest, HostileTagNamesReachTheNotesClientWhole)
{
    // The names hold quotes, backslashes, a 10,003-character name and shell characters; each has a
    // distinct parent prefix.
    const std::vector<std::string> names = {"Qa-He said \"hi\"",    "Qb-back\\slash\\", "Qc-\"\"",
                                            "Qd-tag:\"inner\" -x",  "Qe-a\"b\\\"c",     "Qf-" + std::string(10000, 'w'),
                                            "Qg-'single' $HOME `x`"};
    importTags(names);
    TfrmMainSorrel& window = startWindow();
    // With "-" as delimiter, a term starting "Qa-" searches only tags starting "Qa-".
    control<QLineEdit>(window, "txtNestedTagsDelimiter")->setText(QStringLiteral("-"));
    const std::string out = m_home.path() + "/launched";
    ::setenv("BRINDLE_PRINT_ARGS_OUT", out.c_str(), 1);
    // Opens the notes store the client uses, so that each launched query can be run against it.
    TNotesStore store(TNotesStore::defaultPath(), TNotesStore::TOpenMode::MustExist);
    for (const std::string& name : names) {
        // The parent prefix leaves this tag alone in the search, found by a piece of its name.
        search({name.substr(0, 3) + name.substr(3, 8)});
        ASSERT_EQ(answeredBoxes(), std::vector<std::string>{}) << name.substr(0, 40);
        for (const int tab : {TfrmMainSorrel::kCloudTabIndex, TfrmMainSorrel::kListTabIndex}) {
            control<QTabWidget>(window, "pagViews")->setCurrentIndex(tab);
            std::filesystem::remove(out);
            control<TzGradBtn>(window, "cmdLaunchEvernote")->Click();
            const TDynamicStringArray launched = launchedArguments(out);
            ASSERT_EQ(launched.size(), 3u) << name.substr(0, 40);
            // The third argument must carry the exact name, unescaped, inside the tag: quotes.
            EXPECT_EQ(launched[2], "tag:\"" + name + "\"") << tab;
            // The client parses the launched query text itself, and the result must be the single
            // note with that tag.
            const std::vector<TNoteSummary> notes = store.findNotes("demo", store.readNoteQuery("demo", launched[2]));
            EXPECT_EQ(notes.size(), 1u) << name.substr(0, 40) << " on tab " << tab;
        }
    }
}

// Clicks on a heading, as they arrive from the header: the first sorts up, the second down; the
// indicator shows the order; tag names sort as text.
TEST_F(MainWindowTest, HeadingClicksSortTheListAndASecondClickReversesIt)
{
    importTags(demoTags());
    TfrmMainSorrel& window = startWindow();
    control<QTabWidget>(window, "pagViews")->setCurrentIndex(TfrmMainSorrel::kListTabIndex);
    search({"robotics", "garden"});
    QHeaderView* header = control<QTreeView>(window, "listTags")->header();
    // Clicks the middle of a heading, through the header's viewport, as a user's click arrives.
    const auto clickHeading = [&](int column) {
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    };
    const auto columnTexts = [&](int column) {
        std::vector<std::string> texts;
        for (const auto& row : listRows(window))
            texts.push_back(column == 0 ? row.first : row.second);
        return texts;
    };
    // Scores are compared as numbers, because as text "9" would sort after "100".
    const auto byNumber = [](const std::string& a, const std::string& b) { return std::stoi(a) < std::stoi(b); };
    const auto byName = [](const std::string& a, const std::string& b) {
        // Names are compared without regard to case, which is what the list's text sort is checked
        // against.
        return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0;
    };

    clickHeading(0);
    std::vector<std::string> scores = columnTexts(0);
    EXPECT_TRUE(std::is_sorted(scores.begin(), scores.end(), byNumber));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    clickHeading(0);
    scores = columnTexts(0);
    // Sorted when read backwards means the order is descending.
    EXPECT_TRUE(std::is_sorted(scores.rbegin(), scores.rend(), byNumber));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_TRUE(header->isSortIndicatorShown());

    // Clicking the other column switches the indicator to it and starts again in ascending order.
    clickHeading(1);
    std::vector<std::string> names = columnTexts(1);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), byName));
    EXPECT_EQ(header->sortIndicatorSection(), 1);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    clickHeading(1);
    names = columnTexts(1);
    EXPECT_TRUE(std::is_sorted(names.rbegin(), names.rend(), byName));

    // A new search's rows come in ranking order, with no indicator.
    search({"robotics"});
    // A new search drops the user's sort, so the indicator is hidden and the best score is first
    // again.
    EXPECT_FALSE(header->isSortIndicatorShown());
    EXPECT_EQ(listRows(window).front().first, "100");
}

// Whatever the user types or the notes client does, a box, a status or the error dialog says
// what went wrong and the window goes on.
TEST_F(MainWindowTest, BadInputEndsInAClearMessageAndTheWindowGoesOn)
{
    // The client's tool is a copy of the test program, so that it can go away.
    const std::string tool = m_home.path() + "/enscript";
    // The client's tool is a copy of the print-args program, registered under the client's
    // executable name, so it can be deleted later.
    std::filesystem::copy_file(BRINDLE_PRINT_ARGS, tool);
    TAppPathsIni().registerProgram("ENScript.exe", tool);
    importTags(demoTags());
    TfrmMainSorrel& window = startWindow();

    // Terms made only of whitespace count as no term.
    search({"   ", "\t"});
    EXPECT_EQ(answeredBoxes(), std::vector<std::string>{"Please enter at least one tag to search for."});

    // The second argument is the password; a wrong one is reported by the client and leaves the
    // light off.
    search({"robotics"}, "wrong");
    EXPECT_EQ(answeredBoxes(), std::vector<std::string>{"Invalid password"});
    EXPECT_FALSE(control<TzLed>(window, "ledSearching")->Enabled());

    // An oversized term is refused before any search, and the message gives its length.
    search({std::string(10000, 'r'), "robotics"});
    EXPECT_EQ(answeredBoxes(),
              std::vector<std::string>{"A search term is 10000 characters long; a search term may hold at most 1000 "
                                       "characters. Please shorten it."});
    EXPECT_FALSE(control<TzLed>(window, "ledSearching")->Enabled());

    // A term exactly at the limit is accepted, and so is an unusual term next to it; the search
    // still finds "robotics".
    search({std::string(kMaxSearchTermCharacters, 'r'), "\x01\x7f\x1b[31m", "robotics"});
    EXPECT_EQ(answeredBoxes(), std::vector<std::string>{});
    EXPECT_THAT(listRows(window), Contains(Pair("100", "robotics")));

    // The notes store's file vanishes after the login: the client keeps the store it opened,
    // and the search goes on with it.
    std::filesystem::remove(TNotesStore::defaultPath());
    search({"garden"});
    EXPECT_EQ(answeredBoxes(), std::vector<std::string>{});
    EXPECT_THAT(listRows(window), Contains(Pair("100", "garden")));
    EXPECT_FALSE(control<TzLed>(window, "ledSearching")->Enabled());

    // A client tool that cannot start is reported in the plain message dialog.
    std::filesystem::remove(tool);
    control<QTabWidget>(window, "pagViews")->setCurrentIndex(TfrmMainSorrel::kListTabIndex);
    control<TzGradBtn>(window, "cmdLaunchEvernote")->Click();
    EXPECT_EQ(answeredBoxes(), std::vector<std::string>{"The specified file was not found."});
}

} // namespace
} // namespace brindle
