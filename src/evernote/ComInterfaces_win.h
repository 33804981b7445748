// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <windows.h>

#include <oaidl.h>

namespace brindle::com {

// The notes client's automation library, early-bound: each interface derives from IDispatch and
// declares its own methods in vtable order. Only the methods the program calls have their real
// signatures; the others hold their slots so that the ones after them land where the library
// has them. Every method returns an HRESULT; strings are BSTRs.

inline constexpr CLSID CLSID_CoEvernote
    = {0xB58F31CA, 0xDF43, 0x4BEF, {0xB8, 0x00, 0xE0, 0xB0, 0xF9, 0x9C, 0xFF, 0x84}};
inline constexpr IID IID_IEvernote = {0x65596D60, 0xC37F, 0x426C, {0x84, 0x28, 0x81, 0xEF, 0x05, 0xD4, 0xA1, 0x42}};
inline constexpr IID IID_INotebook = {0xB7CFB8F4, 0xA16C, 0x4529, {0x89, 0x1E, 0x4F, 0xE2, 0xA0, 0x73, 0xCA, 0x1E}};

// COM objects free themselves in Release; a virtual destructor would take a vtable slot.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// A method of the library that the program never calls.
#define BRINDLE_COM_UNUSED_SLOT(number) virtual HRESULT STDMETHODCALLTYPE unusedSlot##number() = 0

class ITag : public IDispatch
{
public:
    BRINDLE_COM_UNUSED_SLOT(1);
    virtual HRESULT STDMETHODCALLTYPE Name(BSTR* name) = 0;
};

class ITagCollection : public IDispatch
{
public:
    virtual HRESULT STDMETHODCALLTYPE Count(LONG* count) = 0;
    // index runs from 1 to the count.
    virtual HRESULT STDMETHODCALLTYPE Item(LONG index, ITag** tag) = 0;
};

class INotebook : public IDispatch
{
public:
    virtual HRESULT STDMETHODCALLTYPE Name(BSTR* name) = 0;
    BRINDLE_COM_UNUSED_SLOT(2);
    BRINDLE_COM_UNUSED_SLOT(3);
    BRINDLE_COM_UNUSED_SLOT(4);
    BRINDLE_COM_UNUSED_SLOT(5);
    BRINDLE_COM_UNUSED_SLOT(6);
    BRINDLE_COM_UNUSED_SLOT(7);
    BRINDLE_COM_UNUSED_SLOT(8);
    BRINDLE_COM_UNUSED_SLOT(9);
    BRINDLE_COM_UNUSED_SLOT(10);
};

class INotebookCollection : public IDispatch
{
public:
    BRINDLE_COM_UNUSED_SLOT(1);
    BRINDLE_COM_UNUSED_SLOT(2);
    // _NewEnum: an object that should support IEnumVARIANT.
    virtual HRESULT STDMETHODCALLTYPE NewEnum(IUnknown** enumerator) = 0;
};

class IEvernote : public IDispatch
{
public:
    BRINDLE_COM_UNUSED_SLOT(1);
    BRINDLE_COM_UNUSED_SLOT(2);
    virtual HRESULT STDMETHODCALLTYPE Notebooks(INotebookCollection** notebooks) = 0;
    BRINDLE_COM_UNUSED_SLOT(4);
    virtual HRESULT STDMETHODCALLTYPE Tags(ITagCollection** tags) = 0;
    BRINDLE_COM_UNUSED_SLOT(6);
    BRINDLE_COM_UNUSED_SLOT(7);
    BRINDLE_COM_UNUSED_SLOT(8);
    BRINDLE_COM_UNUSED_SLOT(9);
    BRINDLE_COM_UNUSED_SLOT(10);
    BRINDLE_COM_UNUSED_SLOT(11);
    BRINDLE_COM_UNUSED_SLOT(12);
    BRINDLE_COM_UNUSED_SLOT(13);
    BRINDLE_COM_UNUSED_SLOT(14);
    BRINDLE_COM_UNUSED_SLOT(15);
    BRINDLE_COM_UNUSED_SLOT(16);
    BRINDLE_COM_UNUSED_SLOT(17);
    // flags is always 0.
    virtual HRESULT STDMETHODCALLTYPE Login(BSTR userName, BSTR password, LONG flags) = 0;
    BRINDLE_COM_UNUSED_SLOT(19);
    BRINDLE_COM_UNUSED_SLOT(20);
    BRINDLE_COM_UNUSED_SLOT(21);
    BRINDLE_COM_UNUSED_SLOT(22);
    BRINDLE_COM_UNUSED_SLOT(23);
    BRINDLE_COM_UNUSED_SLOT(24);
    BRINDLE_COM_UNUSED_SLOT(25);
    BRINDLE_COM_UNUSED_SLOT(26);
    BRINDLE_COM_UNUSED_SLOT(27);
    BRINDLE_COM_UNUSED_SLOT(28);
};

#undef BRINDLE_COM_UNUSED_SLOT
#pragma GCC diagnostic pop

} // namespace brindle::com
