/*
 * Builds the main window: a cream-backed form with a wrapping note above a tab widget that holds a
 * Cloud tab (help panel and tag cloud viewer) and a List tab (help panel and empty stretch). Each
 * tab is built by its own make function, and both take their fixed-height help panel from
 * makeHelpPanel. The frames are started from showEvent, and m_framesStarted keeps that to the
 * first show, so the start-up messages go out once and only after the window exists.
 */
#include "app/mainSorrel.h"

#include <QLabel>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/gui/WindowMessages.h"
#include "help/FrameHelpInstructionsLite_unit.h"
#include "tagcloud/frameTagCloudViewer_unit.h"

namespace brindle {

namespace {

// Every help panel gets this fixed height, so it never grows with its tab and the content below it
// takes the rest.
constexpr int kHelpPanelHeight = 73;

TframeHelpInstructionsLite* makeHelpPanel(const QString& name, QWidget* parent)
{
    // Created with the tab as parent, so Qt deletes the panel along with its tab.
    auto* panel = new TframeHelpInstructionsLite(parent);
    panel->setObjectName(name);
    panel->setFixedHeight(kHelpPanelHeight);
    return panel;
}

} // namespace

TfrmMainSorrel::TfrmMainSorrel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMainSorrel"));
    setWindowTitle(QStringLiteral("Brindle - Corvanex, Inc."));
    resize(981, 736);
    QPalette cream = palette();
    cream.setColor(QPalette::Window, QColor(255, 251, 240));
    setPalette(cream);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(tr("The login, the search terms and the commands come next; meanwhile \"brindle search\" "
                               "runs the same search from a terminal."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);

    auto* views = new QTabWidget(this);
    views->setObjectName(QStringLiteral("pagViews"));
    views->addTab(makeCloudTab(), tr("Cloud"));
    views->addTab(makeListTab(), tr("List"));
    // Index 1 is the List tab, the second one added, so the window opens on List rather than
    // Cloud.
    views->setCurrentIndex(1);
    // Stretch factor 1 gives the tabs all the height the note label leaves.
    layout->addWidget(views, 1);
}

QWidget* TfrmMainSorrel::makeCloudTab()
{
    // Made without a parent; addTab in the constructor reparents it to the tab widget, which then
    // owns it.
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("tabCloud"));
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeHelpPanel(QStringLiteral("frameHelpInstructionsLite_cloud"), tab));
    auto* viewer = new TframeTagCloudViewer(tab);
    viewer->setObjectName(QStringLiteral("frameTagCloudViewer1"));
    layout->addWidget(viewer, 1);
    return tab;
}

QWidget* TfrmMainSorrel::makeListTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("tabList"));
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeHelpPanel(QStringLiteral("frameHelpInstructionsLite_list"), tab));
    // The stretch takes the rest of the List tab's height and keeps the help panel at the top.
    layout->addStretch(1);
    return tab;
}

void TfrmMainSorrel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The frames start once the window exists: each help panel then loads its document.
    if (!m_framesStarted) {
        // Set before posting, so that showing the window again after a hide does not post the
        // start-up messages a second time.
        m_framesStarted = true;
        postFrameStartUpMessages(this, {}, 0, 0);
    }
}

} // namespace brindle
