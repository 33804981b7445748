// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "common/PostMessageUserData.h"
#include "common/gui/WindowMessages.h"

class QObject;

namespace brindle {

inline constexpr std::string_view kIID_IHaveAllocatedWinHandle = "{A06802B4-BF69-43CD-B171-139B70AF464E}";

// A non-visual object with a window of its own, so that it can receive window messages (and be
// listed as an extra receiver of WM_FRAMESTARTUP). Its window is a QObject it allocates and binds
// to itself: the window's messages go to windowProc. The window lives in the thread that
// allocates it and goes with the object.
class THaveAllocatedWinHandle : public TPostMessageUserData
{
public:
    explicit THaveAllocatedWinHandle(std::string userMessage);

    bool supportsInterface(std::string_view iid) const override;

    // The object's window, null while it has none.
    QObject* getWinHandle() const { return m_winHandle; }

    // The descendant's start-up work, when its window receives WM_FRAMESTARTUP.
    virtual void doWMInitialize(TWindowMessageEvent& message);
    virtual void doCleanUp();
    virtual void cleanUp();

    // The object's class name, without its namespace.
    std::string GetName() const;

    // Unbinds a window allocated by allocateWinHandle from its object and destroys it (any window:
    // destroys it). Null is no window. Messages still queued for the window go with it.
    static void myDeallocateHWnd(QObject* handle);

protected:
    ~THaveAllocatedWinHandle() override;

    // Allocates the object's window, bound to it; the object keeps it until it is destroyed.
    QObject* allocateWinHandle();

    // Every message the window receives: WM_FRAMESTARTUP goes to doWMInitialize.
    virtual void windowProc(TWindowMessageEvent& message);

private:
    class TBoundWindow;

    QObject* m_winHandle = nullptr;
};

} // namespace brindle
