// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/mainSorrel.h"

#include <array>
#include <chrono>

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include "common/BrindleError.h"
#include "common/ClosingStep.h"
#include "common/Shell.h"
#include "common/TextHelpers.h"
#include "common/Version.h"
#include "common/gui/GuardedApplication.h"
#include "common/gui/MessageBox.h"
#include "common/gui/QtBridge.h"
#include "common/gui/WindowMessages.h"
#include "controls/zLed.h"
#include "evernote/Evernote.h"
#include "evernote/EvernotePlatform.h"
#include "settings/SettingsStore.h"
#include "tagcloud/gui/ImageDisplay.h"
#include "tagcloud/gui/frameTagCloudViewer_unit.h"
#include "window/InstalledFiles.h"
#include "window/RankedListModel.h"
#include "window/WindowPlacement.h"

namespace brindle {

namespace {

// The setting that names the tutorial's address, and its key.
constexpr std::string_view kTutorialUrlKey = "tutorialUrl";

void warningBox(const std::string& text, const std::string& title)
{
    MessageBox::titled(QMessageBox::Warning, toQString(title), toQString(text));
}

// "MISC"/"liveResults": live results are on unless the setting turns them off.
bool liveResultsSetting()
{
    std::string value = Trim(quickLoadIniVar(kMiscSection, "liveResults", "1"));
    for (char& c : value)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return value != "0" && value != "false" && value != "off" && value != "no";
}

void searchRequiredBox()
{
    warningBox("Please execute a search first.", "Search Required");
}

constexpr const char* kDelimiterHelpLines[] = {
    "If you use a prefix for your Tags to indicate they are children tags, enter it here.",
    "If Brindle sees a query term that starts with that prefix, it will only include",
    "Tags that start with that prefix in the search.  For example, if you set the",
    "delimiter to \"-\", and search for \"Per-entertainment\", then only",
    "Tags that begin with \"Per-\" will be included during the search.",
    "Note: the double-quotes shown should *not* be included in your search terms!",
};

} // namespace

TfrmMainSorrel::TfrmMainSorrel(QWidget* parent)
    : TWindowMessageTarget<QWidget>(parent)
    , m_searchRun(*this, m_searchSettings, *this)
{
    m_liveTimer = new QTimer(this);
    m_liveTimer->setSingleShot(true);
    m_liveTimer->setInterval(kLiveResultsPause);
    buildLayout();
    connectHandlers();
    m_searchPhases.attach(this);
    m_settingsAsLastStored = {frameGeometry(), delimiterText(), pagViews->currentIndex()};
}

TfrmMainSorrel::~TfrmMainSorrel()
{
    // The work under way stops at its next block; what it posts back dies with the window.
    m_searchRun.cancel();
    m_worker.stop();
    TGuardedApplication::runHandler([this] { ShutDown(); });
}

// ---- Start-up and shut-down ----

void TfrmMainSorrel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TfrmMainSorrel::FormShow()
{
    if (!isStartedUp)
        postWindowMessage(this, WM_APPSTARTUP, 0, 0);
}

bool TfrmMainSorrel::windowMessageEvent(TWindowMessageEvent& message)
{
    if (message.message() != WM_APPSTARTUP)
        return false;
    TGuardedApplication::runHandler([this] { WMAppStartup(); });
    return true;
}

void TfrmMainSorrel::WMAppStartup()
{
    // A window shown twice before its start-up ran has two start-up messages queued.
    if (isStartedUp)
        return;
    restoreFormPlacement();
    isStartedUp = true;
    isShutDown = false;
    createEvernoteApi();
    if (!m_evernoteApi)
        return;
    postFrameStartUpMessages(this, {}, 0, 0);
    frameTagCloudViewer1->setIsFakeCursorShowing(false);
    showHints();
    loadSettingsIntoControls();
    m_liveResults = liveResultsSetting();
    m_settingsAsLastStored.delimiter = delimiterText();
    m_settingsAsLastStored.tabIndex = pagViews->currentIndex();
    setWindowTitle(windowTitle() + QStringLiteral(" - ") + toQString(getEXEVersionInfoAsString("")));
}

// Without the notes client the program has nothing to work with: it says so and ends, saving
// nothing. Other failures go on to the error dialog.
void TfrmMainSorrel::createEvernoteApi()
{
    try {
        m_evernoteApi = std::make_unique<TEvernoteWindowsAPI>(createPlatformEvernoteAccess());
    } catch (const EEvernoteNotFound& error) {
        const TClientNotFoundBox box = clientNotFoundBox(error.what());
        warningBox(box.text, box.title);
        isShutDown = true;
        QCoreApplication::exit(0);
    }
}

void TfrmMainSorrel::loadSettingsIntoControls()
{
    const TLoginDetails login = loadLoginDetails();
    if (login.userName.empty())
        showFirstStartGuidance();
    const std::int32_t tabIndex = loadLastActiveTabIndex();
    // An index without a page leaves the current page active.
    if (tabIndex >= 0 && tabIndex < pagViews->count())
        pagViews->setCurrentIndex(tabIndex);
    txtNestedTagsDelimiter->setText(toQString(loadNestedTagsDelimiter()));
    txtUserName->setText(toQString(login.userName));
    txtPassword->setText(toQString(login.password));
    QLineEdit* const tagEdits[] = {txtSourceTag1, txtSourceTag2, txtSourceTag3};
    for (std::size_t i = 0; i < std::size(tagEdits); ++i)
        tagEdits[i]->setText(toQString(loadQueryTag(kSourceTagControlNames[i])));
}

// Without a stored login the user has likely never searched: the empty cloud says where the tags
// come from and the status line points there.
void TfrmMainSorrel::showFirstStartGuidance()
{
    frameTagCloudViewer1->imgDisplay->setPlaceholderText(toQString(firstSearchGuidance()));
    displayStatusMessage("New to Brindle? The \"Cloud\" tab says how to bring your notes in.", clBlack);
}

TFormPlacement TfrmMainSorrel::currentFormPlacement() const
{
    const QRect frame = frameGeometry();
    return {frame.top(), frame.left(), frame.height(), frame.width(), false};
}

void TfrmMainSorrel::restoreFormPlacement()
{
    TIniFile iniFile(IniFileName(""));
    TFormPlacement placement = currentFormPlacement();
    const bool stored = LoadFormPosFromIniFile(kMainFormSection, placement, iniFile, false);
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    const QRect frame = stored
        ? placeOnVisibleScreen({placement.left, placement.top, placement.width, placement.height}, areas)
        : placeWholeOnScreen(frameGeometry(), areas);
    m_settingsAsLastStored.frame = frame;
    if (frame == frameGeometry())
        return;
    placeFrame(frame);
    // A window manager frames the window only once it maps it: until then the frame counts as
    // nothing, and the place is applied again when the window is first on screen.
    if (windowHandle() != nullptr && !windowHandle()->isExposed())
        windowHandle()->installEventFilter(this);
}

void TfrmMainSorrel::placeFrame(const QRect& frame)
{
    m_placedWithMargins = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
    move(frame.topLeft());
    resize(frame.size().shrunkBy(m_placedWithMargins));
}

bool TfrmMainSorrel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        if (windowHandle()->frameMargins() != m_placedWithMargins)
            placeFrame(m_settingsAsLastStored.frame);
    }
    return TWindowMessageTarget<QWidget>::eventFilter(watched, event);
}

void TfrmMainSorrel::ShutDown()
{
    if (isShutDown)
        return;
    withClosingStep([this] { saveChangedSettings(); },
                    [this] {
                        isStartedUp = false;
                        isShutDown = true;
                    });
}

void TfrmMainSorrel::saveChangedSettings()
{
    TIniFile iniFile(IniFileName(""));
    const TFormPlacement placement = currentFormPlacement();
    const QRect frame(placement.left, placement.top, placement.width, placement.height);
    if (frame != m_settingsAsLastStored.frame || !isIniVarStored(kMainFormSection, "Top"))
        SaveFormPosToIniFile(kMainFormSection, placement, iniFile);
    displayStatusMessage("", clBlack);
    const std::string delimiter = delimiterText();
    if (delimiter != m_settingsAsLastStored.delimiter
        || !isIniVarStored(kMiscSection, std::string(kNestedTagsDelimiterControlName)))
        saveNestedTagsDelimiter(delimiter);
    const int tabIndex = pagViews->currentIndex();
    if (tabIndex != m_settingsAsLastStored.tabIndex || !isIniVarStored(kMiscSection, std::string(kViewsTabControlName)))
        saveLastActiveTabIndex(tabIndex);
}

void TfrmMainSorrel::closeEvent(QCloseEvent* event)
{
    TGuardedApplication::runHandler([this] { ShutDown(); });
    QWidget::closeEvent(event);
}

// ---- Commands ----

void TfrmMainSorrel::cmdSearchClick()
{
    // A SEARCH is the whole run, whatever live ranking waited for a pause in the typing.
    m_liveTimer->stop();
    m_searchPhases.begin();
    m_searchRun.cmdSearchClick(searchRequest());
}

TSearchRequest TfrmMainSorrel::searchRequest()
{
    return {
        toStdString(txtUserName->text()),
        toStdString(txtPassword->text()),
        {toStdString(txtSourceTag1->text()), toStdString(txtSourceTag2->text()), toStdString(txtSourceTag3->text())},
        [this] { return delimiterForWorker(); },
        m_evernoteApi.get()};
}

std::string TfrmMainSorrel::delimiterForWorker() const
{
    const std::lock_guard lock(m_delimiterMutex);
    return m_delimiterForWorker;
}

void TfrmMainSorrel::runOnWorker(std::function<void()> work)
{
    m_worker.post(std::move(work));
}

// A call posted from the worker runs as the window's other handlers do: an error it raises ends
// in the error dialog, and the window goes on.
void TfrmMainSorrel::runOnWindowThread(std::function<void()> call)
{
    QMetaObject::invokeMethod(
        this, [call = std::move(call)] { TGuardedApplication::runHandler(call); }, Qt::QueuedConnection);
}

// ---- Live results ----

void TfrmMainSorrel::liveEditChanged()
{
    {
        const std::lock_guard lock(m_delimiterMutex);
        m_delimiterForWorker = delimiterText();
    }
    if (!m_liveResults || !m_searchRun.hasFetchedNames())
        return;
    m_searchPhases.liveTyped();
    // A ranking quicker than a frame keeps up with every keystroke; a slower one waits until
    // the typing pauses, so that the keystrokes between are not ranked for nothing.
    if (m_lastLiveRanking < kFrameTime && m_searchRun.activeSearches() == 0)
        rankLiveResults();
    else
        m_liveTimer->start();
}

void TfrmMainSorrel::rankLiveResults()
{
    if (m_searchRun.activeSearches() > 0) {
        m_liveAfterSearch = true;
        return;
    }
    m_liveStarted = std::chrono::steady_clock::now();
    m_searchPhases.liveBegan();
    m_searchRun.rankFetchedNames(
        {toStdString(txtSourceTag1->text()), toStdString(txtSourceTag2->text()), toStdString(txtSourceTag3->text())},
        delimiterText());
}

void TfrmMainSorrel::showLiveResults(const TLiveResults& results)
{
    frameTagCloudViewer1->reloadTagViews(results.tagViews, frameTagCloudViewer1->width(),
                                         frameTagCloudViewer1->height(), results.spherePoints);
    fillRankedList(results.rows);
    displayStatusMessage(liveResultsStatusText(results.rows.scores.size(), results.fetchedCount, results.fetchedAt),
                         clBlack);
    m_lastLiveRanking = std::chrono::steady_clock::now() - m_liveStarted;
    m_searchPhases.liveShown(results.rows.scores.size());
}

std::string TfrmMainSorrel::delimiterText() const
{
    return toStdString(txtNestedTagsDelimiter->text());
}

void TfrmMainSorrel::cmdClearQueryClick()
{
    for (QLineEdit* edit : {txtSourceTag1, txtSourceTag2, txtSourceTag3})
        edit->clear();
}

void TfrmMainSorrel::cmdLaunchEvernoteClick()
{
    std::string tag;
    if (pagViews->currentIndex() == kCloudTabIndex) {
        const TTagCloudElement_text* closest = frameTagCloudViewer1->getTagThatIsClosest();
        if (closest == nullptr) {
            searchRequiredBox();
            return;
        }
        tag = Trim(closest->getTagText());
    } else {
        if (m_listModel->rowCount() == 0) {
            searchRequiredBox();
            return;
        }
        tag = getSelectedListViewTag();
    }
    if (tag.empty()) {
        warningBox("Please select a Tag first by moving it to the center until it is highlighted in red.",
                   "No Tag Selected");
        return;
    }
    // A start-up that failed left no notes client access to ask.
    if (!m_evernoteApi)
        throw EBrindleError("TfrmMainSorrel.cmdLaunchEvernoteClick", "The Evernote API object is unassigned.");
    m_evernoteApi->showNotesInWindowsClientTaggedWith(tag);
}

void TfrmMainSorrel::cmdVideoTutorialClick()
{
    ShellExecuteBrowser(quickLoadIniVar(kMiscSection, std::string(kTutorialUrlKey), defaultTutorialAddress()));
}

void TfrmMainSorrel::cmdNestedTagsDelimiterHelpClick()
{
    std::string text;
    for (const char* line : kDelimiterHelpLines)
        text += (text.empty() ? "" : "\r\n") + std::string(line);
    MessageBox::titled(QMessageBox::Information, QStringLiteral("Quick Help - Nested Tags Delimiter"), toQString(text));
}

void TfrmMainSorrel::listTagsClick()
{
    displayStatusMessage(selectedTagStatusText(getSelectedListViewTag()), clBlack);
}

// ---- What the search run drives ----

void TfrmMainSorrel::showMessageBox(const std::string& text, const std::string& title)
{
    MessageBox::titled(QMessageBox::Information, toQString(title), toQString(text));
}

void TfrmMainSorrel::displayStatusMessage(const std::string& text, TColor color)
{
    const QColor wanted = toQColor(color);
    if (m_statusText->palette().color(QPalette::WindowText) != wanted) {
        QPalette palette = m_statusText->palette();
        palette.setColor(QPalette::WindowText, wanted);
        m_statusText->setPalette(palette);
    }
    m_statusText->setText(toQString(text));
    m_statusText->setToolTip(QString());
    m_searchPhases.status(text);
}

// The whole reason is longer than the status line: the line says what it means, its tooltip why.
void TfrmMainSorrel::showWeakLoginNotice(const std::string& text)
{
    displayStatusMessage(
        "Your login is stored only weakly: no secret store of the desktop kept it (point here for why).", clRed);
    m_statusText->setToolTip(toQString(text));
}

// The run scores on the worker and shows its statuses through queued calls: the window's own
// event loop runs all the while, and nothing needs pumping.
void TfrmMainSorrel::processPendingMessages() { }

void TfrmMainSorrel::turnOnSearchingIndicator()
{
    ledSearching->writeLedOn(true);
    ledSearching->SetBlink(true);
}

// The light stays on until the newest of the searches begun ends; then a ranking of what was
// typed meanwhile runs.
void TfrmMainSorrel::turnOffSearchingIndicator()
{
    m_searchPhases.mark("search ended");
    if (m_searchRun.activeSearches() > 1)
        return;
    ledSearching->SetBlink(false);
    ledSearching->writeLedOn(false);
    if (m_liveAfterSearch) {
        m_liveAfterSearch = false;
        m_liveTimer->start();
    }
}

void TfrmMainSorrel::loadTagCloudViewer(const TDynamicTagViewArray& tagViews)
{
    frameTagCloudViewer1->loadTagCloudViewer(tagViews, frameTagCloudViewer1->width(), frameTagCloudViewer1->height());
    m_searchPhases.mark("cloud loaded");
}

void TfrmMainSorrel::showFewTagViews(const TDynamicTagViewArray& tagViews)
{
    frameTagCloudViewer1->showTagViews(tagViews, frameTagCloudViewer1->width(), frameTagCloudViewer1->height());
    if (tagViews.empty())
        MessageBox::titled(QMessageBox::Information, QStringLiteral("No Matching Tags"),
                           toQString(fewTagsStatusText(0)));
}

void TfrmMainSorrel::startTagCloudViewer()
{
    frameTagCloudViewer1->setIsTagCloudLoaded(true);
}

void TfrmMainSorrel::showRankedList(const TDynamicScoreRecArray& sortedScores)
{
    showRankedRows({sortedScores, {}, {}});
}

void TfrmMainSorrel::showRankedRows(const TRankedRows& rows)
{
    fillRankedList(rows);
    m_searchPhases.mark("list filled");
}

// The rows come in ranking order, so no column's sort indicator applies to them; the first row is
// selected once the view knows the rows.
void TfrmMainSorrel::fillRankedList(const TRankedRows& rows)
{
    const TDynamicScoreRecArray& sortedScores = rows.scores;
    m_listModel->beginUpdate();
    withClosingStep(
        [&] {
            m_listModel->clear();
            m_listModel->setQueries(rows.queries);
            std::array<char, 12> caption;
            for (std::size_t k = 0; k < sortedScores.size(); ++k)
                m_listModel->addRow(rankedRowCaption(sortedScores[k].pctMaxScore, caption), sortedScores[k].details,
                                    k < rows.termOfRow.size() ? rows.termOfRow[k] : TRankedListModel::kNoTerm);
        },
        [&] { m_listModel->endUpdate(); });
    m_listSortColumn = -1;
    listTags->header()->setSortIndicatorShown(false);
    if (sortedScores.empty())
        return;
    const QModelIndex first = m_listModel->index(0, TRankedListModel::scoreColumn);
    listTags->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    listTags->scrollTo(first);
}

std::string TfrmMainSorrel::getSelectedListViewTag() const
{
    const QModelIndexList selected = listTags->selectionModel()->selectedRows();
    if (selected.isEmpty() || selected.front().row() >= m_listModel->rowCount())
        return {};
    return Trim(m_listModel->tag(static_cast<std::size_t>(selected.front().row())));
}

} // namespace brindle
