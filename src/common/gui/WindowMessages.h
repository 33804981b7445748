// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <QEvent>
#include <QLoggingCategory>
#include <QtGlobal>

#include "common/PostMessageUserData.h"

class QObject;
class QThread;
class QWidget;

namespace brindle {

// The program's private window messages on Qt. A window handle is the receiving QObject, a
// thread id the receiving QThread; a message is a TWindowMessageEvent whose event type is the
// message number itself, posted with QCoreApplication::postEvent, so each receiver gets its
// messages first in, first out, from its thread's event loop after the current handler returns.

using TMessage = std::uint32_t;
using TWParam = quintptr;
using TLParam = quintptr;

inline constexpr TMessage WM_APPSTARTUP = 0x0409;
inline constexpr TMessage WM_FRAMESTARTUP = 0x040B;
inline constexpr TMessage WM_REFRESH = 0x04CD;

// Numbers a message may have: the two private ranges, from the first user message 0x0400 to the
// end of the application range 0xBFFF. Every one is a user event type of Qt's, so it cannot be
// taken for one of Qt's own events; the registered range above is left to
// QEvent::registerEventType.
inline constexpr TMessage kFirstWindowMessage = 0x0400;
inline constexpr TMessage kLastWindowMessage = 0xBFFF;

// The error codes a refused post raises (the platform's numbers, with its texts).
inline constexpr std::uint32_t kErrorInvalidParameter = 87; // "The parameter is incorrect."
inline constexpr std::uint32_t kErrorInvalidWindowHandle = 1400; // "Invalid window handle."
inline constexpr std::uint32_t kErrorInvalidThreadId = 1444; // "Invalid thread identifier."

// Where the start-up walk reports what it posts on Linux (StartUpDebugLine.h); silent unless
// enabled, e.g. with QT_LOGGING_RULES="brindle.messages.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcWindowMessages)

class TWindowMessageEvent : public QEvent
{
public:
    TWindowMessageEvent(TMessage message, TWParam wParam, TLParam lParam, TRef<TPostMessageUserData> userData = {});
    TWindowMessageEvent(const TWindowMessageEvent&) = delete;
    TWindowMessageEvent& operator=(const TWindowMessageEvent&) = delete;
    ~TWindowMessageEvent() override;

    TMessage message() const { return m_message; }
    TWParam wParam() const { return m_wParam; }
    TLParam lParam() const { return m_lParam; }

    // The reference that travels with a message posted with user data (lParam holds the
    // object's address). The receiver adopts it by taking it; one left in the event is released
    // with the event, so a message that is refused, dropped or ignored frees nothing twice and
    // leaks nothing.
    TRef<TPostMessageUserData> takeUserData() { return std::move(m_userData); }

    // The window message an event is, or null for any other event.
    static TWindowMessageEvent* from(QEvent* event);

private:
    TMessage m_message;
    TWParam m_wParam;
    TLParam m_lParam;
    TRef<TPostMessageUserData> m_userData;
};

// The plain post: queue a message for a window (any QObject) and return at once; false when the
// post is refused. For messages whose loss needs no report (WM_APPSTARTUP, WM_REFRESH).
bool postWindowMessage(QObject* window, TMessage message, TWParam wParam, TLParam lParam);

// Queue a message for a window (any QObject) and return at once. A refused post (no receiver, a
// receiver without a thread or in a finished thread, a number outside the private ranges)
// raises the OS error.
void safePostMessage(QObject* window, TMessage message, TWParam wParam, TLParam lParam);

// Queue a message for a thread. A thread's queue is its event dispatcher, the QObject that runs
// its event loop: a receiver in that thread installs an event filter on
// QThread::eventDispatcher(). A thread without an event loop refuses the post.
void safePostThreadMessage(QThread* threadId, TMessage message, TWParam wParam, TLParam lParam);

// The twins that hand the receiver one counted reference to `userData` (see takeUserData).
void PostMessageWithUserDataIntf(QObject* window, TMessage message, TWParam wParam, TPostMessageUserData* userData);
void PostThreadMessageWithUserDataIntf(QThread* threadId, TMessage message, TWParam wParam,
                                       TPostMessageUserData* userData);

// A control's class name: the most derived Q_OBJECT class's name without its namespace (so every
// class the name matters for carries Q_OBJECT).
std::string controlClassName(const QObject& control);

// Posts WM_FRAMESTARTUP to every frame (TFrame or derived) and every control of a few listed
// classes under `startControl`, itself included, depth first in child order; then to every
// THaveAllocatedWinHandle in `objects`. Objects that are not widgets are not descended into;
// other elements of `objects` are skipped. An error stops the walk; what was posted stays queued.
void postFrameStartUpMessages(QWidget* startControl, std::span<TPostMessageUserData* const> objects, TWParam wParam,
                              TLParam lParam);

} // namespace brindle
