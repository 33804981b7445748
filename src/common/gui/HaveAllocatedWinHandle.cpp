// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/gui/HaveAllocatedWinHandle.h"

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include <cxxabi.h>

#include <QObject>
#include <QThread>

namespace brindle {

// The window of a THaveAllocatedWinHandle: hands every window message to its object while bound.
class THaveAllocatedWinHandle::TBoundWindow : public QObject
{
public:
    // The owner is not owned: the window only points at it until myDeallocateHWnd calls unbind.
    explicit TBoundWindow(THaveAllocatedWinHandle* owner)
        : m_owner(owner)
    {
    }
    // Once unbound, window messages go to QObject::event instead of to an object that may be gone.
    void unbind() { m_owner = nullptr; }

protected:
    bool event(QEvent* event) override
    {
        // Only window messages arriving while the window is bound reach windowProc and count as
        // handled.
        if (auto* message = TWindowMessageEvent::from(event); message && m_owner) {
            m_owner->windowProc(*message);
            return true;
        }
        return QObject::event(event);
    }

private:
    THaveAllocatedWinHandle* m_owner;
};

THaveAllocatedWinHandle::THaveAllocatedWinHandle(std::string userMessage)
    : TPostMessageUserData(std::move(userMessage))
{
}

THaveAllocatedWinHandle::~THaveAllocatedWinHandle()
{
    // The window is unbound before it is freed, so a window whose deletion is deferred to its
    // thread delivers nothing to this object as it is destroyed.
    myDeallocateHWnd(m_winHandle);
}

bool THaveAllocatedWinHandle::supportsInterface(std::string_view iid) const
{
    // Checks its own interface first, then the base class's.
    return iid == kIID_IHaveAllocatedWinHandle || TPostMessageUserData::supportsInterface(iid);
}

void THaveAllocatedWinHandle::doWMInitialize(TWindowMessageEvent& /*message*/) { }

void THaveAllocatedWinHandle::doCleanUp() { }

void THaveAllocatedWinHandle::cleanUp()
{
    doCleanUp();
}

std::string THaveAllocatedWinHandle::GetName() const
{
    // typeid of *this gives the dynamic type, so a descendant reports its own class name.
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, or null on failure; the unique_ptr frees it with
    // std::free.
    const std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                                &std::free);
    // If demangling fails, the mangled name is used as it stands.
    const std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // The text after the last "::" is kept: "brindle::TFoo" gives "TFoo".
    const auto scope = name.rfind("::");
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

void THaveAllocatedWinHandle::myDeallocateHWnd(QObject* handle)
{
    if (handle == nullptr)
        return;
    // Only a bound window has an owner to detach; any other QObject is just destroyed.
    if (auto* bound = dynamic_cast<TBoundWindow*>(handle))
        bound->unbind();
    // A window is destroyed in its own thread, as no other thread may delete a QObject that its
    // event loop may be delivering to.
    if (handle->thread() == QThread::currentThread())
        delete handle;
    else
        handle->deleteLater();
}

QObject* THaveAllocatedWinHandle::allocateWinHandle()
{
    // Allocates only once: later calls return the same window.
    if (m_winHandle == nullptr)
        m_winHandle = new TBoundWindow(this);
    return m_winHandle;
}

void THaveAllocatedWinHandle::windowProc(TWindowMessageEvent& message)
{
    // Every other message is ignored.
    if (message.message() == WM_FRAMESTARTUP)
        doWMInitialize(message);
}

} // namespace brindle
