// SPDX-License-Identifier: GPL-3.0-or-later
#include "NotesObjects.h"

#include <string>
#include <string_view>

#include "ServerObject.h"
#include "TestAccount.h"

namespace brindle::testserver {

namespace {

// True only when the fault variable holds exactly mode. GetEnvironmentVariableW returns 0 when the
// variable is unset or empty, and a size of 64 or more when the value does not fit the buffer, so
// both are rejected before comparing.
bool fault(std::wstring_view mode)
{
    wchar_t value[64];
    const DWORD length = GetEnvironmentVariableW(kFaultVariable, value, 64);
    return length > 0 && length < 64 && std::wstring_view(value, length) == mode;
}

// Copies the text by its length, so embedded nulls survive; a null from the allocator becomes
// E_OUTOFMEMORY.
HRESULT newBstr(std::u16string_view text, BSTR* result)
{
    *result = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()), static_cast<UINT>(text.size()));
    return *result ? S_OK : E_OUTOFMEMORY;
}

// Compares using the BSTR's stored length; a null BSTR has length 0 and matches only an empty
// expected text.
bool equals(BSTR text, std::u16string_view expected)
{
    return std::u16string_view(reinterpret_cast<const char16_t*>(text), SysStringLen(text)) == expected;
}

HRESULT notLoggedIn()
{
    // The description travels with E_ACCESSDENIED through failWith, and the client passes it on as
    // its message.
    return failWith(E_ACCESSDENIED, L"Not logged in.");
}

// Tags.

HRESULT STDMETHODCALLTYPE tagName(TObject* self, BSTR* name)
{
    // Positions are zero-based, so 1 is the second tag; S_OK with a null name is what the client
    // must read as empty.
    if (fault(L"tag-null-name") && self->position == 1) {
        *name = nullptr;
        return S_OK;
    }
    // at() throws for a position outside kTags.
    return newBstr(kTags.at(static_cast<std::size_t>(self->position)), name);
}

const std::vector<Slot>& tagVtable()
{
    static const auto table = dispatchVtable(4, {{2, slot(&tagName)}});
    return table;
}

LONG tagCount()
{
    const auto count = static_cast<LONG>(kTags.size());
    // With six tags, count-exceeds-items reports 8 and index-beyond-fails reports 7, so the client
    // asks for items past the last real tag.
    if (fault(L"count-exceeds-items"))
        return count + 2;
    return fault(L"index-beyond-fails") ? count + 1 : count;
}

HRESULT STDMETHODCALLTYPE tagCollectionCount(TObject*, LONG* count)
{
    *count = tagCount();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE tagCollectionItem(TObject*, LONG index, IUnknown** tag)
{
    *tag = nullptr;
    // Indexes run from 1 up to the reported count.
    if (index < 1 || index > tagCount())
        return failWith(DISP_E_BADINDEX, L"The tag index is out of range.");
    // A real tag maps index 1 to position 0. Beyond the real tags, count-exceeds-items falls
    // through to S_OK with a null object, while index-beyond-fails returns DISP_E_BADINDEX without
    // a description.
    if (index <= static_cast<LONG>(kTags.size()))
        *tag = newObject(tagVtable(), Kind::Tag, index - 1);
    else if (fault(L"index-beyond-fails"))
        return DISP_E_BADINDEX;
    return S_OK;
}

const std::vector<Slot>& tagCollectionVtable()
{
    static const auto table = dispatchVtable(4, {{1, slot(&tagCollectionCount)}, {2, slot(&tagCollectionItem)}});
    return table;
}

// Notebooks and their enumerator.

HRESULT STDMETHODCALLTYPE notebookName(TObject* self, BSTR* name)
{
    return newBstr(kNotebooks.at(static_cast<std::size_t>(self->position)), name);
}

const std::vector<Slot>& notebookVtable()
{
    static const auto table = dispatchVtable(10, {{1, slot(&notebookName)}});
    return table;
}

HRESULT STDMETHODCALLTYPE enumNext(TObject* self, ULONG wanted, VARIANT* items, ULONG* fetched)
{
    // Fails before delivering anything, whatever the position.
    if (fault(L"enum-next-fails"))
        return E_UNEXPECTED;
    ULONG delivered = 0;
    // Delivers up to wanted notebooks from the current position, each a new object held by its
    // VARIANT.
    for (; delivered < wanted && self->position < static_cast<int>(kNotebooks.size()); ++delivered) {
        VARIANT& item = items[delivered];
        VariantInit(&item);
        // An integer in place of an object, for the client's interface check to reject.
        if (fault(L"enum-item-not-notebook")) {
            item.vt = VT_I4;
            item.lVal = self->position;
        } else {
            item.vt = VT_DISPATCH;
            item.pdispVal = reinterpret_cast<IDispatch*>(newObject(notebookVtable(), Kind::Notebook, self->position));
        }
        ++self->position;
    }
    if (fetched)
        *fetched = delivered;
    // S_FALSE when fewer than wanted were left, which ends the walk.
    return delivered == wanted ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE enumSkip(TObject* self, ULONG count)
{
    // Moves without a bound; enumNext's own check then delivers nothing past the end.
    self->position += static_cast<int>(count);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE enumReset(TObject* self)
{
    // Fails without moving the position, which then stays past the end.
    if (fault(L"enum-reset-fails"))
        return E_FAIL;
    self->position = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE notebookCollectionNewEnum(TObject*, IUnknown** enumerator)
{
    static const auto enumVtable
        = unknownVtable(4, {{1, slot(&enumNext)}, {2, slot(&enumSkip)}, {3, slot(&enumReset)}});
    static const auto plainVtable = unknownVtable(0, {});
    // An object without the enumerator's methods, which the client must find is not an enumerator.
    if (fault(L"enum-not-ienumvariant"))
        *enumerator = newObject(plainVtable, Kind::Plain);
    else
        // Starts past the end: the caller resets it first.
        *enumerator = newObject(enumVtable, Kind::Enumerator, static_cast<int>(kNotebooks.size()));
    return S_OK;
}

const std::vector<Slot>& notebookCollectionVtable()
{
    static const auto table = dispatchVtable(3, {{3, slot(&notebookCollectionNewEnum)}});
    return table;
}

// The client object. Its position is 1 once logged in.

HRESULT STDMETHODCALLTYPE evernoteLogin(TObject* self, BSTR userName, BSTR password, LONG flags)
{
    // Cleared first, so any failed login, faulted or refused, leaves the object logged out.
    self->position = 0;
    if (fault(L"login-bare"))
        return E_FAIL;
    if (fault(L"login-other"))
        return failWith(static_cast<HRESULT>(0x80072EE7u), L"The server name or address could not be resolved");
    // Any flags other than 0 are refused before the credentials are looked at.
    if (flags != 0)
        return failWith(E_INVALIDARG, L"The login flags must be 0.");
    // The user name is checked before the password, so a wrong name never reports a wrong
    // password.
    if (!equals(userName, kUserName))
        return failWith(kLoginRefused, kUnknownUser.data());
    if (!equals(password, kPassword))
        return failWith(kLoginRefused, kWrongPassword.data());
    // Position 1 is the logged-in state that the tag and notebook calls check.
    self->position = 1;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE evernoteTags(TObject* self, IUnknown** tags)
{
    *tags = nullptr;
    // The output is cleared first, so the caller sees null on every failure.
    if (self->position != 1)
        return notLoggedIn();
    if (fault(L"tags-bare"))
        return RPC_E_DISCONNECTED;
    *tags = newObject(tagCollectionVtable(), Kind::TagCollection);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE evernoteNotebooks(TObject* self, IUnknown** notebooks)
{
    *notebooks = nullptr;
    if (self->position != 1)
        return notLoggedIn();
    // Under notebooks-none the call answers S_OK with a null collection, for the client to reject
    // as unassigned.
    if (!fault(L"notebooks-none"))
        *notebooks = newObject(notebookCollectionVtable(), Kind::NotebookCollection);
    return S_OK;
}

} // namespace

// The table is built once and shared by every client object this returns.
IUnknown* newEvernote()
{
    static const auto table
        = dispatchVtable(28, {{3, slot(&evernoteNotebooks)}, {5, slot(&evernoteTags)}, {18, slot(&evernoteLogin)}});
    return newObject(table, Kind::Evernote);
}

} // namespace brindle::testserver
