// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <windows.h>

#include <oleauto.h>

#include <string>
#include <string_view>
#include <utility>

#include "evernote/EvernoteAutomation.h"

namespace brindle::com {

// Holds one reference to a COM object and releases it when done.
template <class T>
class TComRef
{
public:
    TComRef() = default;
    // Takes over a reference the caller already owns.
    explicit TComRef(T* owned)
        : m_object(owned)
    {
    }
    TComRef(const TComRef& other)
        : m_object(other.m_object)
    {
        if (m_object)
            m_object->AddRef();
    }
    TComRef(TComRef&& other) noexcept
        : m_object(std::exchange(other.m_object, nullptr))
    {
    }
    TComRef& operator=(TComRef other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~TComRef() { reset(); }

    void reset()
    {
        if (m_object)
            std::exchange(m_object, nullptr)->Release();
    }
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    // For an out argument: drops the reference held and hands over the slot.
    T** receive()
    {
        reset();
        return &m_object;
    }

private:
    T* m_object = nullptr;
};

// The object's interface `iid`, or none when it does not support it.
template <class T>
TComRef<T> queryInterface(IUnknown* object, const IID& iid)
{
    TComRef<T> result;
    if (object)
        object->QueryInterface(iid, reinterpret_cast<void**>(result.receive()));
    return result;
}

// Owns a BSTR. A null BSTR is COM's empty string and reads as one.
class TBstr
{
public:
    TBstr() = default;
    explicit TBstr(std::u16string_view text);
    TBstr(const TBstr&) = delete;
    TBstr& operator=(const TBstr&) = delete;
    ~TBstr() { SysFreeString(m_bstr); }

    BSTR get() const { return m_bstr; }
    BSTR* receive();
    std::u16string text() const;

private:
    BSTR m_bstr = nullptr;
};

// The OLE error for a failed call: its HRESULT and the description the object left in the
// thread's error information, or the system's text for the HRESULT when it left none.
EOleError oleError(HRESULT result);

// Makes one call into an automation object and raises oleError when it fails. Error
// information left over from an earlier call is cleared first, so that a failing call without
// its own never borrows another's description.
template <class TCall>
void callObject(TCall&& call)
{
    SetErrorInfo(0, nullptr);
    const HRESULT result = std::forward<TCall>(call)();
    if (FAILED(result))
        throw oleError(result);
}

} // namespace brindle::com
