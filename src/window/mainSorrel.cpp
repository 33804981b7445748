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
    , m_searchRun(*this, m_searchSettings)
{
    buildLayout();
    connectHandlers();
    m_settingsAsLastStored = {frameGeometry(), delimiterText(), pagViews->currentIndex()};
}

TfrmMainSorrel::~TfrmMainSorrel()
{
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
    // The indicator stays on until the outermost of nested runs ends. A run's first status is
    // shown at once.
    ++m_activeSearchRuns;
    m_lastPump.reset();
    m_searchPhases.begin();
    withClosingStep([this] { m_searchRun.cmdSearchClick(searchRequest()); },
                    [this] {
                        --m_activeSearchRuns;
                        m_searchPhases.mark("search ended");
                    });
}

TSearchRequest TfrmMainSorrel::searchRequest()
{
    return {
        toStdString(txtUserName->text()),
        toStdString(txtPassword->text()),
        {toStdString(txtSourceTag1->text()), toStdString(txtSourceTag2->text()), toStdString(txtSourceTag3->text())},
        [this] { return delimiterText(); },
        m_evernoteApi.get()};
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

// A search asks for a pump after every status, thousands of times a second on a large account,
// and a pump that repaints the window costs milliseconds. Pumping at most every kPumpInterval
// keeps the window answering, the LED blinking and the cloud turning (a frame every 50 ms), at a
// bounded share of the search; the status texts are set as they come.
void TfrmMainSorrel::processPendingMessages()
{
    const auto now = std::chrono::steady_clock::now();
    if (m_lastPump && now - *m_lastPump < kPumpInterval)
        return;
    m_lastPump = now;
    QCoreApplication::processEvents();
}

void TfrmMainSorrel::turnOnSearchingIndicator()
{
    ledSearching->writeLedOn(true);
    ledSearching->SetBlink(true);
}

void TfrmMainSorrel::turnOffSearchingIndicator()
{
    if (m_activeSearchRuns > 1)
        return;
    ledSearching->SetBlink(false);
    ledSearching->writeLedOn(false);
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

// The rows come in ranking order, so no column's sort indicator applies to them; the first row is
// selected once the view knows the rows.
void TfrmMainSorrel::showRankedList(const TDynamicScoreRecArray& sortedScores)
{
    m_listModel->beginUpdate();
    withClosingStep(
        [&] {
            m_listModel->clear();
            std::array<char, 12> caption;
            for (const TScoreRec& rec : sortedScores)
                m_listModel->addRow(rankedRowCaption(rec.pctMaxScore, caption), rec.details);
        },
        [&] { m_listModel->endUpdate(); });
    m_listSortColumn = -1;
    listTags->header()->setSortIndicatorShown(false);
    m_searchPhases.mark("list filled");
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
