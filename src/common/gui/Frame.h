// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QEvent>
#include <QWidget>

#include "common/gui/WindowMessages.h"

namespace brindle {

// Gives a QObject class (QWidget, QMainWindow, ...) one handler for the window messages posted
// to it: windowMessageEvent, called from event(). Other events go to the base class as before.
// The class that derives from it declares Q_OBJECT as usual.
template <class TBase>
class TWindowMessageTarget : public TBase
{
public:
    using TBase::TBase;

protected:
    // Returns whether the message was handled.
    virtual bool windowMessageEvent(TWindowMessageEvent& /*message*/) { return false; }

    bool event(QEvent* event) override
    {
        if (auto* message = TWindowMessageEvent::from(event))
            return windowMessageEvent(*message);
        return TBase::event(event);
    }
};

// The base of the program's frames, the embedded panels (the tag cloud viewer, the help panels).
// A frame does its one-time start-up in WMInitialize, when WM_FRAMESTARTUP arrives: after the main
// window's own start-up, with the whole window tree built. A second WM_FRAMESTARTUP calls it again.
class TFrame : public TWindowMessageTarget<QWidget>
{
    Q_OBJECT

public:
    explicit TFrame(QWidget* parent = nullptr);

protected:
    virtual void WMInitialize(const TWindowMessageEvent& message);

    bool windowMessageEvent(TWindowMessageEvent& message) override;
};

} // namespace brindle
