// SPDX-License-Identifier: GPL-3.0-or-later
// Building the main window: its controls at their designed places, their looks and hints, the
// handlers they call and the order the Tab key visits them in.

#include <functional>
#include <utility>

#include <QAbstractItemView>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "common/gui/GuardedApplication.h"
#include "common/gui/LightPalette.h"
#include "common/gui/QtBridge.h"
#include "controls/zAnimate.h"
#include "controls/zLed.h"
#include "help/gui/FrameHelpInstructionsLite_unit.h"
#include "tagcloud/gui/frameTagCloudViewer_unit.h"
#include "window/RankedListModel.h"
#include "window/mainSorrel.h"

namespace brindle {

namespace {

// The window's designed place on the screen, and its designed client area: the outer 981 x 736 less the frame a desktop
// draws around it.
constexpr int kDesignedLeft = 560;
constexpr int kDesignedTop = 152;
constexpr int kClientWidth = 973;
constexpr int kClientHeight = 702;
// The views fill the window below the command area, which keeps its designed size.
constexpr int kViewsTop = 144;
constexpr int kMinimumWidth = 640;
constexpr int kHelpPanelHeight = 73;
constexpr int kStatusBarHeight = 19;
constexpr int kScoreColumnWidth = 70;

const QColor kCream(255, 251, 240);
const QColor kSkyBlue(166, 202, 240);

// The hint a control shows once the window's hints are switched on.
const char* const kHintProperty = "brindleHint";

// The window's designed face is an 11-pixel sans serif. Liberation Sans stands for it at the
// same pixel size: its widths are close enough to the designed face's that the labels and
// captions fit the designed places, which the wider DejaVu Sans of a Debian desktop overruns.
// Without it, fontconfig's sans serif is used.
QFont designFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

// The window's designed light look, whatever the desktop's palette or platform theme: a dark one
// would put white captions on the light gradient buttons and dark greys around navy captions.
QPalette designPalette()
{
    QPalette palette = lightPalette();
    palette.setColor(QPalette::Window, kCream);
    return palette;
}

void setColorRole(QWidget* widget, QPalette::ColorRole role, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

// Widgets inside a group with a style sheet take the application's font and palette instead of
// their parent's, so every control gets the window's own.
template <class TWidget>
TWidget* place(TWidget* widget, const char* name, const QRect& rect)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setFont(designFont());
    widget->setPalette(designPalette());
    widget->setGeometry(rect);
    return widget;
}

// Labels size themselves to their text from their designed top-left corner, in black even
// inside a group whose caption is coloured.
QLabel* makeLabel(const char* name, const QString& text, QPoint at, QWidget* parent)
{
    QLabel* label = place(new QLabel(text, parent), name, {});
    setColorRole(label, QPalette::WindowText, Qt::black);
    label->adjustSize();
    label->move(at);
    return label;
}

QLineEdit* makeEdit(const char* name, const QRect& rect, QWidget* parent)
{
    return place(new QLineEdit(parent), name, rect);
}

// The login edits hide their characters behind '*'. The line edit asks its style for that
// character without naming itself, so no style sheet rule can set it; a style of its own can.
class TAsteriskPasswordStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QLineEdit* makePasswordEdit(const char* name, const QRect& rect, QWidget* parent)
{
    QLineEdit* edit = makeEdit(name, rect, parent);
    auto* style = new TAsteriskPasswordStyle;
    style->setParent(edit);
    edit->setStyle(style);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// A group drawn as the designed places expect it: its caption, in navy, sits on the frame's top
// line instead of above it, so that the controls' places inside count from the group's top.
QGroupBox* makeGroup(const char* name, const QString& title, const QRect& rect, QWidget* parent)
{
    auto* group = place(new QGroupBox(title, parent), name, rect);
    group->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid palette(mid); margin-top: 6px; }"
                                        "QGroupBox::title { subcontrol-origin: margin; left: 7px; padding: 0 2px;"
                                        " color: rgb(0, 0, 128); background-color: rgb(255, 251, 240); }"));
    return group;
}

TzGradBtn* makeGradientButton(const char* name, const QString& caption, const QRect& rect, const QColor& endColor,
                              QWidget* parent)
{
    auto* button = place(new TzGradBtn(parent), name, rect);
    button->SetCaption(caption);
    button->SetColor(toTColor(Qt::white));
    button->SetEndColor(toTColor(endColor));
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// A tab page with its help panel at the top, 73 pixels high; what the page shows goes below,
// into the layout returned.
QVBoxLayout* makeTabPage(const char* name, const char* helpPanelName, QWidget*& page,
                         TframeHelpInstructionsLite*& helpPanel)
{
    page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    helpPanel = new TframeHelpInstructionsLite(page);
    helpPanel->setObjectName(QString::fromLatin1(helpPanelName));
    helpPanel->setFixedHeight(kHelpPanelHeight);
    layout->addWidget(helpPanel);
    return layout;
}

void setHint(QWidget* control, const QString& hint)
{
    control->setProperty(kHintProperty, hint);
}

} // namespace

void TfrmMainSorrel::buildLayout()
{
    setObjectName(QStringLiteral("frmMainSorrel"));
    setWindowTitle(QStringLiteral("Brindle - Corvanex, Inc."));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("brindle")));
    setFont(designFont());
    setPalette(designPalette());
    setAutoFillBackground(true);
    move(kDesignedLeft, kDesignedTop);
    resize(kClientWidth, kClientHeight);
    // A stored size is honoured down to a window that still shows the login, the search terms
    // and the views: narrower than the designed width, the commands on the right are cut off, as
    // the designed window's are; the views need some height.
    setMinimumSize(kMinimumWidth, kViewsTop + 240);

    buildLoginGroup();
    buildSearchGroup();
    buildDelimiterGroup();
    buildCommands();
    buildViews();
    setTabOrderAlongLayout();
    nameControlsForScreenReaders();
    addShortcuts();
}

// Each edit is named by its label, as a screen reader announces it; controls without a label of
// their own get a name.
void TfrmMainSorrel::nameControlsForScreenReaders()
{
    const std::pair<QLabel*, QLineEdit*> buddies[] = {
        {lblUserName, txtUserName},     {lblPassword, txtPassword},
        {lblSearchTag1, txtSourceTag1}, {lblSearchTag2, txtSourceTag2},
        {lblSearchTag3, txtSourceTag3}, {lblNestedTagsDelimiter, txtNestedTagsDelimiter},
    };
    for (const auto& [label, edit] : buddies)
        label->setBuddy(edit);
    cmdNestedTagsDelimiterHelp->setAccessibleName(tr("Nested tags delimiter help"));
    ledSearching->setAccessibleName(tr("Searching"));
    listTags->setAccessibleName(tr("Ranked tags"));
    frameTagCloudViewer1->setAccessibleName(tr("Tag cloud"));
}

// Ctrl+Q closes the window as its close button does, saving its settings; F1 opens the help
// page the program ships.
void TfrmMainSorrel::addShortcuts()
{
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, &QWidget::close);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, guardedHandler(&TfrmMainSorrel::cmdVideoTutorialClick));
}

void TfrmMainSorrel::buildLoginGroup()
{
    grpLogin = makeGroup("grpLogin", tr("Evernote Login"), {0, 8, 345, 81}, this);
    lblUserName = makeLabel("lblUserName", tr("User name"), {16, 32}, grpLogin);
    txtUserName = makePasswordEdit("txtUserName", {16, 48, 105, 21}, grpLogin);
    setHint(txtUserName, tr("Your Evernote user name"));
    lblPassword = makeLabel("lblPassword", tr("Password"), {168, 32}, grpLogin);
    txtPassword = makePasswordEdit("txtPassword", {168, 48, 121, 21}, grpLogin);
    setHint(txtPassword, tr("Your Evernote password"));
}

void TfrmMainSorrel::buildSearchGroup()
{
    grpSearch
        = makeGroup("grpSearch", tr("Search Query (tags to search for, one tag per line)"), {360, 8, 265, 129}, this);
    lblSearchTag1 = makeLabel("lblSearchTag1", tr("Tag 1"), {16, 24}, grpSearch);
    lblSearchTag2 = makeLabel("lblSearchTag2", tr("Tag 2"), {16, 48}, grpSearch);
    lblSearchTag3 = makeLabel("lblSearchTag3", tr("Tag 3"), {16, 72}, grpSearch);
    txtSourceTag1 = makeEdit("txtSourceTag1", {104, 20, 137, 21}, grpSearch);
    txtSourceTag1->setText(QStringLiteral("robotics"));
    txtSourceTag2 = makeEdit("txtSourceTag2", {104, 44, 137, 21}, grpSearch);
    txtSourceTag3 = makeEdit("txtSourceTag3", {104, 68, 137, 21}, grpSearch);
}

void TfrmMainSorrel::buildDelimiterGroup()
{
    grpNestedTagsDelimiter = makeGroup("grpNestedTagsDelimiter", tr("Nested Tags Delimiter"), {0, 96, 345, 41}, this);
    lblNestedTagsDelimiter
        = makeLabel("lblNestedTagsDelimiter", tr("Delimiter for Nested Tags"), {16, 16}, grpNestedTagsDelimiter);
    txtNestedTagsDelimiter = makeEdit("txtNestedTagsDelimiter", {152, 10, 121, 21}, grpNestedTagsDelimiter);
    cmdNestedTagsDelimiterHelp = place(new QPushButton(QStringLiteral("?"), grpNestedTagsDelimiter),
                                       "cmdNestedTagsDelimiterHelp", {280, 14, 33, 17});
}

namespace {

// The window's gradient-button commands: each one's control, place, look, hint and handler, in
// one row. A command inside a group is placed relative to that group.
struct TCommand
{
    TzGradBtn* TfrmMainSorrel::*button;
    const char* name;
    const char* caption;
    QRect place;
    QColor endColor;
    const char* hint;
    void (TfrmMainSorrel::*handler)();
    QGroupBox* TfrmMainSorrel::*group;
};

} // namespace

void TfrmMainSorrel::buildCommands()
{
    constexpr int kCommandHeight = 33;
    const TCommand commands[] = {
        {&TfrmMainSorrel::cmdClearQuery,
         "cmdClearQuery",
         QT_TR_NOOP("CLEAR"),
         {136, 96, 105, 25},
         QColor(192, 192, 192),
         nullptr,
         &TfrmMainSorrel::cmdClearQueryClick,
         &TfrmMainSorrel::grpSearch},
        {&TfrmMainSorrel::cmdSearch,
         "cmdSearch",
         QT_TR_NOOP("SEARCH"),
         {632, 24, 193, kCommandHeight},
         QColor(0, 128, 128),
         QT_TR_NOOP("Search your tags using the query you have specified"),
         &TfrmMainSorrel::cmdSearchClick,
         nullptr},
        {&TfrmMainSorrel::cmdVideoTutorial,
         "cmdVideoTutorial",
         QT_TR_NOOP("TUTORIAL VIDEO"),
         {644, 64, 170, 25},
         QColor(128, 128, 0),
         QT_TR_NOOP("Watch the video tutorial for Brindle on YouTube in your web browser"),
         &TfrmMainSorrel::cmdVideoTutorialClick,
         nullptr},
        {&TfrmMainSorrel::cmdLaunchEvernote,
         "cmdLaunchEvernote",
         QT_TR_NOOP("SHOW NOTES IN EVERNOTE"),
         {632, 96, 193, kCommandHeight},
         QColor(0, 128, 0),
         QT_TR_NOOP("Launch Evernote with the currently selected tag"),
         &TfrmMainSorrel::cmdLaunchEvernoteClick,
         nullptr},
    };
    for (const TCommand& command : commands) {
        QWidget* parent = command.group ? static_cast<QWidget*>(this->*command.group) : this;
        TzGradBtn* button
            = makeGradientButton(command.name, tr(command.caption), command.place, command.endColor, parent);
        if (command.hint)
            setHint(button, tr(command.hint));
        connect(button, &TzColorBtn::clicked, this, guardedHandler(command.handler));
        this->*command.button = button;
    }

    pnlSearching = place(new QFrame(this), "pnlSearching", {832, 25, 98, 24});
    pnlSearching->setFrameShape(QFrame::Panel);
    pnlSearching->setFrameShadow(QFrame::Raised);
    setColorRole(pnlSearching, QPalette::Window, kSkyBlue);
    pnlSearching->setAutoFillBackground(true);
    lblSearching = makeLabel("lblSearching", tr("SEARCHING"), {8, 4}, pnlSearching);
    ledSearching = place(new TzLed(pnlSearching), "ledSearching", {76, 3, 17, 17});
    ledSearching->WriteLedColor(lctRed);
}

void TfrmMainSorrel::buildViews()
{
    pagViews = new QTabWidget(this);
    pagViews->setObjectName(QStringLiteral("pagViews"));
    pagViews->setAutoFillBackground(true);
    pagViews->addTab(buildCloudTab(), tr("Cloud"));
    pagViews->addTab(buildListTab(), tr("List"));
    pagViews->setCurrentIndex(kListTabIndex);
    markActiveTab();
    // The command area above keeps its designed places; the views fill the rest of the window.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(kViewsTop);
    layout->addWidget(pagViews, 1);
}

QWidget* TfrmMainSorrel::buildCloudTab()
{
    QVBoxLayout* layout
        = makeTabPage("tabCloud", "frameHelpInstructionsLite_cloud", tabCloud, frameHelpInstructionsLite_cloud);
    frameTagCloudViewer1 = new TframeTagCloudViewer(tabCloud);
    frameTagCloudViewer1->setObjectName(QStringLiteral("frameTagCloudViewer1"));
    setColorRole(frameTagCloudViewer1->grpTagCloudViewer, QPalette::WindowText, Qt::blue);
    QStatusBar* viewerStatus = frameTagCloudViewer1->StatusBar1;
    setColorRole(viewerStatus, QPalette::WindowText, QColor(128, 0, 0));
    QFont statusFont = viewerStatus->font();
    statusFont.setPixelSize(12);
    viewerStatus->setFont(statusFont);
    layout->addWidget(frameTagCloudViewer1, 1);
    return tabCloud;
}

QWidget* TfrmMainSorrel::buildListTab()
{
    QVBoxLayout* layout
        = makeTabPage("tabList", "frameHelpInstructionsLite_list", tabList, frameHelpInstructionsLite_list);

    m_listModel = new TRankedListModel(this);
    listTags = new QTreeView(tabList);
    listTags->setObjectName(QStringLiteral("listTags"));
    listTags->setFont(designFont());
    listTags->setModel(m_listModel);
    listTags->setItemDelegateForColumn(TRankedListModel::tagColumn, new TMatchedLettersDelegate(listTags));
    listTags->setRootIsDecorated(false);
    listTags->setItemsExpandable(false);
    listTags->setUniformRowHeights(true);
    listTags->setAllColumnsShowFocus(true);
    listTags->setSelectionBehavior(QAbstractItemView::SelectRows);
    listTags->setSelectionMode(QAbstractItemView::SingleSelection);
    listTags->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listTags->header()->setStretchLastSection(true);
    listTags->header()->setSectionsClickable(true);
    listTags->header()->setSectionsMovable(false);
    listTags->setColumnWidth(TRankedListModel::scoreColumn, kScoreColumnWidth);
    layout->addWidget(listTags, 1);

    StatusBar1 = new QStatusBar(tabList);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(kStatusBarHeight);
    StatusBar1->setSizeGripEnabled(false);
    m_statusText = new QLabel(StatusBar1);
    m_statusText->setObjectName(QStringLiteral("StatusBar1Text"));
    m_statusText->setFont(designFont());
    setColorRole(m_statusText, QPalette::WindowText, Qt::black);
    StatusBar1->addWidget(m_statusText, 1);
    layout->addWidget(StatusBar1);
    return tabList;
}

// The active tab's caption is drawn in the highlight colour; Qt greys disabled tabs itself.
void TfrmMainSorrel::markActiveTab()
{
    QTabBar* bar = pagViews->tabBar();
    for (int i = 0; i < bar->count(); ++i)
        bar->setTabTextColor(i, i == bar->currentIndex() ? palette().color(QPalette::Highlight) : QColor());
}

void TfrmMainSorrel::showHints()
{
    for (QWidget* control : findChildren<QWidget*>()) {
        const QVariant hint = control->property(kHintProperty);
        if (hint.isValid())
            control->setToolTip(hint.toString());
    }
    frameTagCloudViewer1->attachHints();
}

std::function<void()> TfrmMainSorrel::guardedHandler(void (TfrmMainSorrel::*handler)())
{
    return [this, handler] { TGuardedApplication::runHandler([&] { (this->*handler)(); }); };
}

void TfrmMainSorrel::connectHandlers()
{
    const auto guarded = [this](void (TfrmMainSorrel::*handler)()) { return guardedHandler(handler); };
    connect(cmdNestedTagsDelimiterHelp, &QPushButton::clicked, this,
            guarded(&TfrmMainSorrel::cmdNestedTagsDelimiterHelpClick));
    // Enter in any of the edits searches, as SEARCH does.
    for (QLineEdit* edit :
         {txtUserName, txtPassword, txtSourceTag1, txtSourceTag2, txtSourceTag3, txtNestedTagsDelimiter})
        connect(edit, &QLineEdit::returnPressed, this, guarded(&TfrmMainSorrel::cmdSearchClick));

    // A changed term or delimiter ranks the fetched names again once the typing pauses.
    for (QLineEdit* edit : {txtSourceTag1, txtSourceTag2, txtSourceTag3, txtNestedTagsDelimiter})
        connect(edit, &QLineEdit::textChanged, this, guarded(&TfrmMainSorrel::liveEditChanged));
    connect(m_liveTimer, &QTimer::timeout, this, guarded(&TfrmMainSorrel::rankLiveResults));

    connect(listTags, &QAbstractItemView::clicked, this, guarded(&TfrmMainSorrel::listTagsClick));
    // Moving through the rows with the keys names the row reached, as a click does.
    connect(listTags->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (listTags->hasFocus())
            TGuardedApplication::runHandler([this] { listTagsClick(); });
    });
    // A double click or Enter on a row, and Enter on the cloud, show that tag's notes.
    connect(listTags, &QAbstractItemView::activated, this, guarded(&TfrmMainSorrel::cmdLaunchEvernoteClick));
    connect(frameTagCloudViewer1, &TframeTagCloudViewer::showNotesRequested, this,
            guarded(&TfrmMainSorrel::cmdLaunchEvernoteClick));
    // The header flips its own indicator before it reports the click; the list keeps its own
    // record of the order so that the indicator always tells the truth.
    connect(listTags->header(), &QHeaderView::sectionClicked, this, [this](int column) { sortListBy(column); });
    connect(pagViews, &QTabWidget::currentChanged, this, [this] { markActiveTab(); });
}

// A click sorts by its column; a second click on the same heading reverses the order.
void TfrmMainSorrel::sortListBy(int column)
{
    const Qt::SortOrder order = column == m_listSortColumn && m_listSortOrder == Qt::AscendingOrder
        ? Qt::DescendingOrder
        : Qt::AscendingOrder;
    m_listSortColumn = column;
    m_listSortOrder = order;
    QHeaderView* header = listTags->header();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, order);
    m_listModel->sort(column, order);
}

void TfrmMainSorrel::setTabOrderAlongLayout()
{
    QWidget* const order[] = {txtUserName,   txtPassword,      txtNestedTagsDelimiter, cmdNestedTagsDelimiterHelp,
                              txtSourceTag1, txtSourceTag2,    txtSourceTag3,          cmdClearQuery,
                              cmdSearch,     cmdVideoTutorial, cmdLaunchEvernote,      pagViews};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

} // namespace brindle
