// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <QMargins>
#include <QRect>
#include <QWidget>

#include "common/Types.h"
#include "common/gui/Frame.h"
#include "searchrun/SearchRun.h"
#include "searchrun/SearchWorker.h"
#include "settings/SettingsStore.h"
#include "window/SearchPhaseLog.h"

class QCloseEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QStatusBar;
class QTabWidget;
class QTimer;
class QTreeView;

namespace brindle {

class TEvernoteWindowsAPI;
class TRankedListModel;
class TframeHelpInstructionsLite;
class TframeTagCloudViewer;
class TzGradBtn;
class TzLed;

// The program's one window. It restores the settings once its event loop runs (WMAppStartup),
// hosts the search run, whose scoring runs on the window's worker thread while the window goes
// on, re-ranks the fetched names as the user types (live results), and offers the commands
// around it: clear the search terms, show the chosen tag's notes in the notes client, open the
// tutorial, explain the nested-tags delimiter. It owns the notes client access from start-up to
// its end.
class TfrmMainSorrel : public TWindowMessageTarget<QWidget>, public ISearchResultsView, private ISearchThreads
{
    Q_OBJECT

public:
    explicit TfrmMainSorrel(QWidget* parent = nullptr);
    ~TfrmMainSorrel() override;

    // The handlers. The controls call them through TGuardedApplication::runHandler, so an error
    // one raises is shown in the error dialog and the window goes on.
    void cmdSearchClick();
    void cmdClearQueryClick();
    void cmdLaunchEvernoteClick();
    void cmdVideoTutorialClick();
    void cmdNestedTagsDelimiterHelpClick();
    void listTagsClick();

    // The deferred start-up and the shut-down; ShutDown runs once.
    void WMAppStartup();
    void ShutDown();
    bool hasStartedUp() const { return isStartedUp; }
    bool hasShutDown() const { return isShutDown; }

    bool isLoggedIn() const { return m_searchRun.isLoggedIn(); }
    // SEARCH runs begun whose results (or failure) have not come back yet.
    int searchesUnderWay() const { return m_searchRun.activeSearches(); }
    // The page index of each view.
    static constexpr int kCloudTabIndex = 0;
    static constexpr int kListTabIndex = 1;

    // The trimmed tag of the list's selected row; empty without one.
    std::string getSelectedListViewTag() const;

    // ISearchResultsView: what the search run shows.
    void showMessageBox(const std::string& text, const std::string& title) override;
    void displayStatusMessage(const std::string& text, TColor color) override;
    void processPendingMessages() override;
    void turnOnSearchingIndicator() override;
    void turnOffSearchingIndicator() override;
    void loadTagCloudViewer(const TDynamicTagViewArray& tagViews) override;
    void showFewTagViews(const TDynamicTagViewArray& tagViews) override;
    void startTagCloudViewer() override;
    void showRankedList(const TDynamicScoreRecArray& sortedScores) override;
    void showRankedRows(const TRankedRows& rows) override;
    void showLiveResults(const TLiveResults& results) override;
    void showWeakLoginNotice(const std::string& text) override;

    // How long after the last keystroke the fetched names are ranked again; at once when the
    // last ranking took less than a frame.
    static constexpr std::chrono::milliseconds kLiveResultsPause{150};
    static constexpr std::chrono::milliseconds kFrameTime{16};

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool windowMessageEvent(TWindowMessageEvent& message) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What closing saves, as this window last read it from the settings or wrote it there.
    struct TSettingsAsLastStored
    {
        QRect frame;
        std::string delimiter;
        int tabIndex = 0;
    };

    // Building the window (mainSorrelLayout.cpp).
    void buildLayout();
    void buildLoginGroup();
    void buildSearchGroup();
    void buildDelimiterGroup();
    void buildCommands();
    void buildViews();
    QWidget* buildCloudTab();
    QWidget* buildListTab();
    void connectHandlers();
    // The handler run as the controls run it: an error it raises ends in the error dialog.
    std::function<void()> guardedHandler(void (TfrmMainSorrel::*handler)());
    void setTabOrderAlongLayout();
    void nameControlsForScreenReaders();
    void addShortcuts();
    void showHints();
    void markActiveTab();

    void FormShow();
    void restoreFormPlacement();
    void placeFrame(const QRect& frame);
    TFormPlacement currentFormPlacement() const;
    void createEvernoteApi();
    void loadSettingsIntoControls();
    void showFirstStartGuidance();
    void saveChangedSettings();
    std::string delimiterText() const;
    TSearchRequest searchRequest();
    void sortListBy(int column);
    void fillRankedList(const TRankedRows& rows);

    // ISearchThreads: the worker, and queued calls back onto the window's thread.
    void runOnWorker(std::function<void()> work) override;
    void runOnWindowThread(std::function<void()> call) override;

    // Live results: an edit of a term or of the delimiter asks for a ranking, which waits for a
    // pause in the typing.
    void liveEditChanged();
    void rankLiveResults();
    std::string delimiterForWorker() const;

    // The controls, by their names.
    QGroupBox* grpLogin = nullptr;
    QLabel* lblUserName = nullptr;
    QLineEdit* txtUserName = nullptr;
    QLabel* lblPassword = nullptr;
    QLineEdit* txtPassword = nullptr;
    QGroupBox* grpSearch = nullptr;
    QLabel* lblSearchTag1 = nullptr;
    QLabel* lblSearchTag2 = nullptr;
    QLabel* lblSearchTag3 = nullptr;
    QLineEdit* txtSourceTag1 = nullptr;
    QLineEdit* txtSourceTag2 = nullptr;
    QLineEdit* txtSourceTag3 = nullptr;
    TzGradBtn* cmdClearQuery = nullptr;
    QGroupBox* grpNestedTagsDelimiter = nullptr;
    QLabel* lblNestedTagsDelimiter = nullptr;
    QLineEdit* txtNestedTagsDelimiter = nullptr;
    QPushButton* cmdNestedTagsDelimiterHelp = nullptr;
    TzGradBtn* cmdSearch = nullptr;
    TzGradBtn* cmdVideoTutorial = nullptr;
    TzGradBtn* cmdLaunchEvernote = nullptr;
    QFrame* pnlSearching = nullptr;
    QLabel* lblSearching = nullptr;
    TzLed* ledSearching = nullptr;
    QTabWidget* pagViews = nullptr;
    QWidget* tabCloud = nullptr;
    QWidget* tabList = nullptr;
    TframeHelpInstructionsLite* frameHelpInstructionsLite_cloud = nullptr;
    TframeTagCloudViewer* frameTagCloudViewer1 = nullptr;
    TframeHelpInstructionsLite* frameHelpInstructionsLite_list = nullptr;
    QTreeView* listTags = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    bool isStartedUp = false;
    bool isShutDown = false;
    // Closing saves only what the user changed since this window last loaded or stored it (or
    // what was never stored): a value this window never loaded, or left as it found it, may hold
    // another window's newer choice.
    TSettingsAsLastStored m_settingsAsLastStored;
    // The window manager's frame as it was known when the restored place was applied.
    QMargins m_placedWithMargins;
    std::unique_ptr<TEvernoteWindowsAPI> m_evernoteApi;
    // The settings a search run writes; a delimiter it stores becomes the one closing compares
    // with, so that setting the delimiter back before closing is saved too.
    class TWindowSearchSettings final : public ISearchSettings
    {
    public:
        explicit TWindowSearchSettings(std::string& storedDelimiter)
            : m_storedDelimiter(storedDelimiter)
        {
        }
        void saveQueryTag(std::string_view controlName, std::string_view text) override
        {
            m_stored.saveQueryTag(controlName, text);
        }
        void saveNestedTagsDelimiter(std::string_view text) override
        {
            m_stored.saveNestedTagsDelimiter(text);
            m_storedDelimiter = text;
        }
        TLoginSaveOutcome saveLoginDetails(const std::string& userName, const std::string& password) override
        {
            return m_stored.saveLoginDetails(userName, password);
        }
        std::string scoreReportPath() override { return m_stored.scoreReportPath(); }

    private:
        TStoredSearchSettings m_stored;
        std::string& m_storedDelimiter;
    };
    TWindowSearchSettings m_searchSettings{m_settingsAsLastStored.delimiter};
    TSearchRun m_searchRun;
    TRankedListModel* m_listModel = nullptr;
    // The status bar's one panel.
    QLabel* m_statusText = nullptr;
    TSearchPhaseLog m_searchPhases;
    // The delimiter edit's text for the worker, which reads it at each term's turn of a SEARCH
    // and may not touch the edit itself.
    mutable std::mutex m_delimiterMutex;
    std::string m_delimiterForWorker;
    // The setting "MISC"/"liveResults", read at start-up; on unless it says 0, false, off or no.
    bool m_liveResults = true;
    QTimer* m_liveTimer = nullptr;
    // A ranking asked for while a SEARCH runs waits for its end.
    bool m_liveAfterSearch = false;
    std::chrono::steady_clock::time_point m_liveStarted;
    std::chrono::steady_clock::duration m_lastLiveRanking = std::chrono::steady_clock::duration::max();
    // The column and order the rows were last sorted by; none while they are in ranking order.
    int m_listSortColumn = -1;
    Qt::SortOrder m_listSortOrder = Qt::AscendingOrder;
    // Last, so that it ends first: its work uses the members above.
    TSearchWorker m_worker;
};

} // namespace brindle
