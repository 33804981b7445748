// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerObject.h"

#include <string>

#include "TestAccount.h"

namespace brindle::testserver {

namespace {

// Raised by newObject and lowered when release frees an object.
LONG g_liveObjects = 0;

IID parsedId(const wchar_t* text)
{
    IID id{};
    IIDFromString(text, &id);
    return id;
}

bool supports(Kind kind, REFIID iid)
{
    // Parsed once, on the first call.
    static const IID evernote = parsedId(L"{65596D60-C37F-426C-8428-81EF05D4A142}");
    static const IID notebook = parsedId(L"{B7CFB8F4-A16C-4529-891E-4FE2A073CA1E}");
    // Every kind answers IUnknown, Plain included.
    if (IsEqualIID(iid, IID_IUnknown))
        return true;
    if (kind == Kind::ClassFactory)
        return IsEqualIID(iid, IID_IClassFactory);
    if (kind == Kind::Enumerator)
        return IsEqualIID(iid, IID_IEnumVARIANT);
    if (kind == Kind::Plain)
        return false;
    // The remaining kinds are Evernote, TagCollection, Tag, NotebookCollection and Notebook. All
    // of them answer IDispatch, and Evernote and Notebook also answer their own interface ids.
    return IsEqualIID(iid, IID_IDispatch) || (kind == Kind::Evernote && IsEqualIID(iid, evernote))
        || (kind == Kind::Notebook && IsEqualIID(iid, notebook));
}

HRESULT STDMETHODCALLTYPE queryInterface(TObject* self, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    // Each object has one table, so every supported interface returns the same pointer, self. The
    // reference added here belongs to the caller.
    if (!supports(self->kind, iid)) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    InterlockedIncrement(&self->references);
    *object = self;
    return S_OK;
}

ULONG STDMETHODCALLTYPE addRef(TObject* self)
{
    return static_cast<ULONG>(InterlockedIncrement(&self->references));
}

ULONG STDMETHODCALLTYPE release(TObject* self)
{
    // At zero the object is deleted and the live count drops. The count after the decrement is
    // returned.
    const LONG left = InterlockedDecrement(&self->references);
    if (left == 0) {
        delete self;
        InterlockedDecrement(&g_liveObjects);
    }
    return static_cast<ULONG>(left);
}

// Zero type infos are reported. The GetTypeInfo, GetIDsOfNames and Invoke slots get
// notImplemented.
HRESULT STDMETHODCALLTYPE getTypeInfoCount(TObject*, UINT* count)
{
    *count = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE notImplemented(TObject*)
{
    return E_NOTIMPL;
}

// Own methods follow the inherited slots and are numbered from 1. With the seven IDispatch slots,
// method 2 lands at index 8. A number outside 1 to ownCount makes at() throw, and a repeated
// number keeps the later function.
std::vector<Slot> vtable(std::initializer_list<Slot> inherited, int ownCount,
                         std::initializer_list<std::pair<int, Slot>> ownMethods)
{
    std::vector<Slot> table(inherited);
    const std::size_t first = table.size();
    table.resize(first + static_cast<std::size_t>(ownCount), slot(&notImplemented));
    for (const auto& [number, function] : ownMethods)
        table.at(first + static_cast<std::size_t>(number - 1)) = function;
    return table;
}

} // namespace

std::vector<Slot> dispatchVtable(int ownCount, std::initializer_list<std::pair<int, Slot>> ownMethods)
{
    // These are the IDispatch slots in order: QueryInterface, AddRef, Release, GetTypeInfoCount,
    // GetTypeInfo, GetIDsOfNames, Invoke.
    return vtable({slot(&queryInterface), slot(&addRef), slot(&release), slot(&getTypeInfoCount), slot(&notImplemented),
                   slot(&notImplemented), slot(&notImplemented)},
                  ownCount, ownMethods);
}

std::vector<Slot> unknownVtable(int ownCount, std::initializer_list<std::pair<int, Slot>> ownMethods)
{
    return vtable({slot(&queryInterface), slot(&addRef), slot(&release)}, ownCount, ownMethods);
}

IUnknown* newObject(const std::vector<Slot>& vtable, Kind kind, int position)
{
    InterlockedIncrement(&g_liveObjects);
    // The object keeps the vector's data pointer, not a copy, so the table must outlive the
    // object, as the static table in DllGetClassObject does. The references field starts at 1.
    return reinterpret_cast<IUnknown*>(new TObject{vtable.data(), 1, kind, position});
}

LONG liveObjects()
{
    return g_liveObjects;
}

HRESULT failWith(HRESULT result, const wchar_t* description)
{
    ICreateErrorInfo* creator = nullptr;
    // If the error object cannot be created, `result` is still returned, without error
    // information.
    if (FAILED(CreateErrorInfo(&creator)))
        return result;
    creator->SetDescription(const_cast<wchar_t*>(description));
    creator->SetSource(const_cast<wchar_t*>(L"Brindle test notes server"));
    IErrorInfo* info = nullptr;
    if (SUCCEEDED(creator->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
        // SetErrorInfo keeps its own reference, so ours is released.
        SetErrorInfo(0, info);
        info->Release();
    }
    creator->Release();
    return result;
}

} // namespace brindle::testserver
