// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/gui/WindowMessages.h"

#include <array>
#include <memory>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <QWidget>

#include "common/BrindleError.h"
#include "common/SystemError.h"
#include "common/gui/Frame.h"
#include "common/gui/HaveAllocatedWinHandle.h"
#include "common/gui/StartUpDebugLine.h"

namespace brindle {

// QtInfoMsg as the lowest enabled level leaves this category's debug lines, which
// writeStartUpDebugLine writes, off until logging rules enable them.
Q_LOGGING_CATEGORY(lcWindowMessages, "brindle.messages", QtInfoMsg)

TWindowMessageEvent::TWindowMessageEvent(TMessage message, TWParam wParam, TLParam lParam,
                                         TRef<TPostMessageUserData> userData)
    : QEvent(static_cast<QEvent::Type>(message))
    , m_message(message)
    , m_wParam(wParam)
    , m_lParam(lParam)
    , m_userData(std::move(userData))
{
}

TWindowMessageEvent::~TWindowMessageEvent() = default;

// dynamic_cast, not a test of the event type: the type is the message number, so another user
// event with the same number would match a type test.
TWindowMessageEvent* TWindowMessageEvent::from(QEvent* event)
{
    return dynamic_cast<TWindowMessageEvent*>(event);
}

namespace {

// Both bounds are inclusive: 0x0400 and 0xBFFF pass, 0x03FF and 0xC000 are refused.
bool isPostableNumber(TMessage message)
{
    return message >= kFirstWindowMessage && message <= kLastWindowMessage;
}

// A receiver's thread must be able to deliver: Qt silently drops events for an object without a
// thread and keeps them for ever for one whose thread has ended.
bool canDeliverTo(const QObject* receiver)
{
    if (receiver == nullptr)
        return false;
    const QThread* thread = receiver->thread();
    return thread != nullptr && !thread->isFinished();
}

// The platform's text for each code a refused post gives.
std::string_view refusalText(std::uint32_t code)
{
    // Any other code gives an empty view.
    switch (code) {
    case kErrorInvalidParameter:
        return "The parameter is incorrect.";
    case kErrorInvalidWindowHandle:
        return "Invalid window handle.";
    case kErrorInvalidThreadId:
        return "Invalid thread identifier.";
    default:
        return {};
    }
}

// Posts the message and gives 0, or gives the error code of the refusal, `refusedCode` for a
// receiver that cannot take it. A refused event goes at once, with the user data reference it
// holds.
std::uint32_t tryPost(QObject* receiver, std::unique_ptr<TWindowMessageEvent> event, std::uint32_t refusedCode)
{
    // The number is checked before the receiver, so a bad number for a null receiver gives 87, not
    // `refusedCode`. On either refusal the unique_ptr destroys the event on return.
    if (!isPostableNumber(event->message()))
        return kErrorInvalidParameter;
    if (!canDeliverTo(receiver))
        return refusedCode;
    // From here the event belongs to Qt's queue, which deletes it after delivery.
    QCoreApplication::postEvent(receiver, event.release());
    return 0;
}

void raiseIfRefused(std::uint32_t code)
{
    if (code != 0)
        raiseOSError(code, refusalText(code));
}

std::uint32_t postToWindow(QObject* window, std::unique_ptr<TWindowMessageEvent> event)
{
    return tryPost(window, std::move(event), kErrorInvalidWindowHandle);
}

QObject* threadQueue(QThread* threadId)
{
    // A null or finished thread yields a null queue, which canDeliverTo turns into
    // kErrorInvalidThreadId; so does a thread whose dispatcher is null.
    return threadId != nullptr && !threadId->isFinished() ? threadId->eventDispatcher() : nullptr;
}

std::uint32_t postToThread(QThread* threadId, std::unique_ptr<TWindowMessageEvent> event)
{
    return tryPost(threadQueue(threadId), std::move(event), kErrorInvalidThreadId);
}

// The receiver can read the object's address from lParam without taking the reference the event
// carries.
TLParam userDataParam(const TPostMessageUserData* userData)
{
    return reinterpret_cast<TLParam>(userData);
}

} // namespace

bool postWindowMessage(QObject* window, TMessage message, TWParam wParam, TLParam lParam)
{
    // Unlike safePostMessage, a refusal only gives false here.
    return postToWindow(window, std::make_unique<TWindowMessageEvent>(message, wParam, lParam)) == 0;
}

void safePostMessage(QObject* window, TMessage message, TWParam wParam, TLParam lParam)
{
    raiseIfRefused(postToWindow(window, std::make_unique<TWindowMessageEvent>(message, wParam, lParam)));
}

void safePostThreadMessage(QThread* threadId, TMessage message, TWParam wParam, TLParam lParam)
{
    raiseIfRefused(postToThread(threadId, std::make_unique<TWindowMessageEvent>(message, wParam, lParam)));
}

void PostMessageWithUserDataIntf(QObject* window, TMessage message, TWParam wParam, TPostMessageUserData* userData)
{
    if (userData == nullptr)
        throw EBrindleError("PostMessageWithUserDataIntf", "The interface object is unassigned.");
    // The event carries both the address and the counted reference; when the post is refused,
    // tryPost destroys the event and with it that reference.
    raiseIfRefused(postToWindow(
        window, std::make_unique<TWindowMessageEvent>(message, wParam, userDataParam(userData), userData)));
}

void PostThreadMessageWithUserDataIntf(QThread* threadId, TMessage message, TWParam wParam,
                                       TPostMessageUserData* userData)
{
    if (userData == nullptr)
        throw EBrindleError("PostThreadMessageWithUserDataIntf", "The interface object is unassigned.");
    // Checked here, so a null thread raises this message instead of kErrorInvalidThreadId.
    if (threadId == nullptr)
        throw EBrindleError("PostThreadMessageWithUserDataIntf", "The thread ID is 0.");
    raiseIfRefused(postToThread(
        threadId, std::make_unique<TWindowMessageEvent>(message, wParam, userDataParam(userData), userData)));
}

std::string controlClassName(const QObject& control)
{
    // For example "brindle::TFrame": rfind finds the last "::" and the rest, "TFrame", is kept; a
    // name without "::" is kept whole.
    const std::string_view name = control.metaObject()->className();
    const auto scope = name.rfind("::");
    return std::string(scope == std::string_view::npos ? name : name.substr(scope + 2));
}

namespace {

// Controls that take part in the start-up besides frames, known by their own class name only:
// the state machine controller, and components of other programs built on these frames (a
// wizard, a game controller's event handler, two headset inputs).
constexpr std::array<std::string_view, 5> kStartUpClassNames{
    "TCVX_StateMachineController", "TWizardController",   "TGameControllerEventHandler",
    "THeadsetTrackerInput",        "THeadsetButtonInput",
};

bool takesFrameStartUp(const QWidget& control)
{
    // Frames are found by qobject_cast, so every class derived from TFrame counts; the listed
    // classes match by exact name only, so a Q_OBJECT subclass of one of them does not match
    // unless listed itself.
    if (qobject_cast<const TFrame*>(&control) != nullptr)
        return true;
    const std::string name = controlClassName(control);
    for (const std::string_view listed : kStartUpClassNames)
        if (name == listed)
            return true;
    return false;
}

void postFrameStartUpTree(QWidget& control, TWParam wParam, TLParam lParam)
{
    // The control's own line and post come before its children's, so the walk is depth first with
    // parents first.
    if (takesFrameStartUp(control)) {
        writeStartUpDebugLine(control);
        safePostMessage(&control, WM_FRAMESTARTUP, wParam, lParam);
    }
    // Children that are not widgets are skipped, and so is everything under them.
    for (QObject* child : control.children())
        if (auto* childControl = qobject_cast<QWidget*>(child))
            postFrameStartUpTree(*childControl, wParam, lParam);
}

} // namespace

void postFrameStartUpMessages(QWidget* startControl, std::span<TPostMessageUserData* const> objects, TWParam wParam,
                              TLParam lParam)
{
    if (startControl == nullptr)
        throw EBrindleError("postFrameStartUpMessage", "The starting TWinControl is not assigned.");
    postFrameStartUpTree(*startControl, wParam, lParam);
    // The objects are posted to in span order, after the whole tree.
    for (TPostMessageUserData* object : objects) {
        auto* owner = dynamic_cast<THaveAllocatedWinHandle*>(object);
        if (owner == nullptr)
            continue;
        // A null handle raises this named error here instead of reaching safePostMessage, which
        // would raise error 1400 without the object's name.
        if (owner->getWinHandle() == nullptr)
            throw EBrindleError("postFrameStartUpMessages",
                                "Uninitialized window handle found for the custom "
                                "allocated window handle object named: "
                                    + owner->GetName());
        safePostMessage(owner->getWinHandle(), WM_FRAMESTARTUP, wParam, lParam);
    }
}

} // namespace brindle
