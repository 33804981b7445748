// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include <QColor>

#include "common/TextHelpers.h"
#include "common/gui/Frame.h"

class QGroupBox;
class QObject;

namespace brindle {

class TRichEdit;
class TTimerExtended;

// A help panel: one help document in a titled box. It loads its document when the window's
// start-up reaches it (WM_FRAMESTARTUP); Ctrl+click reloads the document, Shift+click opens it
// for editing. The document's name is the text box's hint when one is set, else made from the
// panel's owners and name: "frmMainSorrel-frameHelpInstructionsLite_cloud.rtf".
class TframeHelpInstructionsLite : public TFrame
{
    Q_OBJECT

public:
    explicit TframeHelpInstructionsLite(QWidget* parent = nullptr);
    ~TframeHelpInstructionsLite() override;

    void Initialize();
    bool getIsInitialized() const { return isInitialized; }
    // The group's colour when the panel started, which the blink returns to.
    const QColor& getSavedGroupColor() const { return savedGroupColor; }
    void setInstructionsFilename(const std::string& name);
    // An empty folder means the help folder.
    void setInstructions(const std::string& name, std::string_view folder);

    void memoInstructionsMouseDown(TRichEdit* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                   int y);
    void timBlinkTimer(TTimerExtended* sender);
    void timBlinkTimerCompleted(TTimerExtended* sender, bool bTimeoutOccurred);
    bool timBlinkCountdownCompletionCheck(TTimerExtended* sender);

    QColor groupColor() const;
    void setGroupColor(const QColor& color);

protected:
    void WMInitialize(const TWindowMessageEvent& message) override;

private:
    // The controls, by their names.
    QGroupBox* grpHelp;
    TRichEdit* memoInstructions;
    TTimerExtended* timBlink;

    TDynamicNameValuePairArray customSubstitutions;
    bool isInitialized = false;
    QColor savedGroupColor;
};

// The names of the component's owners, outermost first, joined by '.': from its owner outwards
// up to and including the first form (a window). An owner is an ancestor that is a form or a
// frame; the widgets in between (tab pages, layouts' containers) are the frame's or form's own.
// Without a form among the owners: an error when raiseIfNoForm, else the chain found.
std::string buildWinControlOwnerChain(const QObject* component, bool raiseIfNoForm);

// Lays out the box's text `margin` pixels in from the left and right of its client area and
// 2 pixels in from the top and bottom.
void setMemoMargins_horizontal(TRichEdit* memo, int margin);

} // namespace brindle
