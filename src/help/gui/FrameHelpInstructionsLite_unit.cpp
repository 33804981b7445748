// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/gui/FrameHelpInstructionsLite_unit.h"

#include <QFont>
#include <QGroupBox>
#include <QVBoxLayout>

#include "common/BrindleError.h"
#include "common/gui/LightPalette.h"
#include "common/gui/QtBridge.h"
#include "help/HelpCode.h"
#include "help/gui/RichEdit.h"
#include "help/gui/TTimerExtended_unit.h"

namespace brindle {

namespace {

// The colour the group box alternates with while blinking.
const QColor kMaroon(128, 0, 0);
const QColor kPanelTextColor(33, 153, 213);
const QColor kMoneyGreen(192, 220, 192);
// Milliseconds between blink steps, about three colour changes a second.
constexpr int kBlinkInterval = 333;
// Pixels of space left and right of the help text, passed to setMemoMargins_horizontal.
constexpr int kTextMargin = 3;

// Any top-level widget counts as a form; an object that is not a widget never does.
bool isForm(const QObject* object)
{
    const auto* widget = qobject_cast<const QWidget*>(object);
    return widget != nullptr && widget->isWindow();
}

// The component's owner: the nearest ancestor that is a form or a frame.
const QObject* ownerOf(const QObject* component)
{
    // Starts at the parent, so the component itself is never its own owner.
    for (const QObject* ancestor = component->parent(); ancestor != nullptr; ancestor = ancestor->parent())
        if (isForm(ancestor) || qobject_cast<const TFrame*>(ancestor) != nullptr)
            return ancestor;
    return nullptr;
}

} // namespace

TframeHelpInstructionsLite::TframeHelpInstructionsLite(QWidget* parent)
    : TFrame(parent)
    , grpHelp(new QGroupBox(tr("Help"), this))
    , memoInstructions(new TRichEdit(grpHelp))
    , timBlink(new TTimerExtended(this))
{
    setObjectName("frameHelpInstructionsLite");
    resize(320, 240);
    QFont panelFont("MS Sans Serif");
    panelFont.setPixelSize(15);
    panelFont.setBold(true);
    setFont(panelFont);
    // Light whatever the desktop's theme, so that the navy and black help text stays readable.
    QPalette colours = lightPalette();
    colours.setColor(QPalette::WindowText, kPanelTextColor);
    // The panel's own background, whatever the window around it has.
    colours.setColor(QPalette::Window, kMoneyGreen);
    setPalette(colours);
    setAutoFillBackground(true);

    grpHelp->setObjectName("grpHelp");
    grpHelp->setAutoFillBackground(true);
    auto* frameLayout = new QVBoxLayout(this);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(grpHelp);

    memoInstructions->setObjectName("memoInstructions");
    memoInstructions->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    memoInstructions->setScrollBars(TScrollStyle::ssBoth);
    // Every press in the text box reaches memoInstructionsMouseDown, after the box has placed its
    // caret.
    memoInstructions->OnMouseDown = [this](TRichEdit* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                           int x, int y) { memoInstructionsMouseDown(sender, button, shift, x, y); };
    auto* groupLayout = new QVBoxLayout(grpHelp);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->addWidget(memoInstructions);

    timBlink->setObjectName("timBlink");
    timBlink->setInterval(kBlinkInterval);
    timBlink->OnTimer = [this](TTimerExtended* sender) { timBlinkTimer(sender); };
    timBlink->OnTimerCompleted
        = [this](TTimerExtended* sender, bool timeout) { timBlinkTimerCompleted(sender, timeout); };
    // The check here always answers false.
    timBlink->CountdownCompletionCheck
        = [this](TTimerExtended* sender) { return timBlinkCountdownCompletionCheck(sender); };
}

// The text box frees the document name it holds with itself.
TframeHelpInstructionsLite::~TframeHelpInstructionsLite() = default;

void TframeHelpInstructionsLite::WMInitialize(const TWindowMessageEvent& /*message*/)
{
    Initialize();
    // Saved after Initialize, so the blink toggles against the group's colour as it stands once
    // the panel is set up.
    savedGroupColor = groupColor();
}

// Runs once, even when it fails: a failed first load is not tried again.
void TframeHelpInstructionsLite::Initialize()
{
    if (isInitialized)
        return;
    // The flag is set before loading, so a load that throws still counts as done and is not tried
    // again.
    isInitialized = true;
    customSubstitutions.clear();
    std::string name = memoInstructions->getHint();
    // With no hint, an owner chain such as "frmMain.frameA" and the object name
    // "frameHelpInstructionsLite" give "frmMain-frameA-frameHelpInstructionsLite.rtf". With no
    // form among the owners, buildWinControlOwnerChain throws here.
    if (name.empty())
        name = ReplaceChar(buildWinControlOwnerChain(this, true), '.', '-') + "-" + toStdString(objectName()) + ".rtf";
    setInstructionsFilename(name);
    // The margins are set after the document is loaded.
    setMemoMargins_horizontal(memoInstructions, kTextMargin);
}

void TframeHelpInstructionsLite::setInstructionsFilename(const std::string& name)
{
    setInstructions(name, {});
}

void TframeHelpInstructionsLite::setInstructions(const std::string& name, std::string_view folder)
{
    // An empty folder falls back to kHelpFolder.
    setInstructionsFile(*memoInstructions, folder.empty() ? kHelpFolder : folder, name, customSubstitutions);
}

// Ctrl wins over Shift. The box has already placed its caret.
void TframeHelpInstructionsLite::memoInstructionsMouseDown(TRichEdit* sender, Qt::MouseButton /*button*/,
                                                           Qt::KeyboardModifiers shift, int /*x*/, int /*y*/)
{
    // Ctrl is tested first, so Ctrl+Shift+click reloads rather than opening the document for
    // editing.
    if (shift.testFlag(Qt::ControlModifier))
        reloadInstructions(*sender, kHelpFolder, customSubstitutions);
    else if (shift.testFlag(Qt::ShiftModifier))
        editInstructions(*sender, kHelpFolder);
}

void TframeHelpInstructionsLite::timBlinkTimer(TTimerExtended* /*sender*/)
{
    // The colour flips between maroon and the saved colour at each tick. If the saved colour is
    // itself maroon, nothing visibly changes.
    setGroupColor(groupColor() == savedGroupColor ? kMaroon : savedGroupColor);
}

void TframeHelpInstructionsLite::timBlinkTimerCompleted(TTimerExtended* /*sender*/, bool /*bTimeoutOccurred*/)
{
    // The saved colour comes back whether or not the timer ran out, so the blink never leaves the
    // box maroon.
    setGroupColor(savedGroupColor);
}

bool TframeHelpInstructionsLite::timBlinkCountdownCompletionCheck(TTimerExtended* /*sender*/)
{
    return false;
}

QColor TframeHelpInstructionsLite::groupColor() const
{
    // The group box fills its background from the Window role, so this is the colour it shows.
    return grpHelp->palette().color(QPalette::Window);
}

void TframeHelpInstructionsLite::setGroupColor(const QColor& color)
{
    QPalette colours = grpHelp->palette();
    colours.setColor(QPalette::Window, color);
    grpHelp->setPalette(colours);
}

std::string buildWinControlOwnerChain(const QObject* component, bool raiseIfNoForm)
{
    std::string chain;
    for (const QObject* owner = ownerOf(component); owner != nullptr; owner = ownerOf(owner)) {
        // Each outer owner's name is prepended, so a frame "frameA" on form "frmMain" gives
        // "frameA" and then "frmMain.frameA". The walk stops at that first form.
        chain = toStdString(owner->objectName()) + (chain.empty() ? "" : "." + chain);
        if (isForm(owner))
            return chain;
    }
    // Without a form, the chain holds every owner found, or is empty when the component has none.
    if (raiseIfNoForm)
        throw EBrindleError("buildWinControlOwnerChain",
                            "Unable to find the parent form for the TComponent named: "
                                + toStdString(component->objectName()));
    return chain;
}

void setMemoMargins_horizontal(TRichEdit* memo, int margin)
{
    if (memo == nullptr)
        throw EBrindleError("setMemoMargins_horizontal", "The memo control is unassigned.");
    // For a 300 by 200 client area and a margin of 3, the text rectangle starts at (3, 2) and is
    // 294 by 196.
    const QRect client = memo->getClientRect();
    memo->setTextRect(client.adjusted(margin, 2, -margin, -2));
}

} // namespace brindle
