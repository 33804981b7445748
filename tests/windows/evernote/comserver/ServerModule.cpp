// SPDX-License-Identifier: GPL-3.0-or-later
// The test notes server's DLL entry points: its class object and its registration as an
// in-process server of the notes client's class id.
#include <windows.h>

#include <objbase.h>
#include <olectl.h>

#include <string>

#include "NotesObjects.h"
#include "ServerObject.h"
#include "TestAccount.h"

namespace brindle::testserver {

namespace {

// Net count of LockServer calls, rising on TRUE and falling on FALSE; DllCanUnloadNow keeps the
// DLL loaded while it is not zero.
LONG g_locks = 0;

// Aggregation is refused. The new object's creation reference is dropped after QueryInterface, so
// on success the caller holds the only reference.
HRESULT STDMETHODCALLTYPE createInstance(TObject*, IUnknown* outer, REFIID iid, void** object)
{
    *object = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    IUnknown* evernote = newEvernote();
    const HRESULT result = evernote->QueryInterface(iid, object);
    evernote->Release();
    return result;
}

HRESULT STDMETHODCALLTYPE lockServer(TObject*, BOOL lock)
{
    if (lock)
        InterlockedIncrement(&g_locks);
    else
        InterlockedDecrement(&g_locks);
    return S_OK;
}

std::wstring classKey()
{
    return L"CLSID\\" + std::wstring(kClassId);
}

// Resolves the module that contains createInstance, so the path is this server DLL's and not the
// host process's; the unchanged-refcount flag leaves nothing to free.
std::wstring thisModulePath()
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&createInstance), &module);
    std::wstring path(MAX_PATH, L'\0');
    // GetModuleFileNameW returns the characters copied, without the terminator, so the resize
    // trims the spare buffer.
    path.resize(GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size())));
    return path;
}

LSTATUS setString(const std::wstring& key, const wchar_t* name, const std::wstring& value)
{
    // REG_SZ data is sized in bytes, including the terminating null: "Apartment" has 9 characters,
    // so 20 bytes are written.
    return RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), name, REG_SZ, value.c_str(),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

} // namespace

} // namespace brindle::testserver

using namespace brindle::testserver;

STDAPI DllGetClassObject(REFCLSID classId, REFIID iid, LPVOID* object)
{
    *object = nullptr;
    CLSID ours{};
    CLSIDFromString(kClassId.data(), &ours);
    if (!IsEqualCLSID(classId, ours))
        return CLASS_E_CLASSNOTAVAILABLE;
    // Built once per process. IClassFactory has two methods after IUnknown: CreateInstance in slot
    // 1 and LockServer in slot 2.
    static const auto table = unknownVtable(2, {{1, slot(&createInstance)}, {2, slot(&lockServer)}});
    IUnknown* factory = newObject(table, Kind::ClassFactory);
    const HRESULT result = factory->QueryInterface(iid, object);
    factory->Release();
    return result;
}

STDAPI DllCanUnloadNow()
{
    // The DLL may unload only when no server object is alive and no lock is held.
    return liveObjects() == 0 && g_locks == 0 ? S_OK : S_FALSE;
}

STDAPI DllRegisterServer()
{
    const std::wstring server = classKey() + L"\\InprocServer32";
    // A null value name sets the key's default value, which is the DLL path.
    if (setString(server, nullptr, thisModulePath()) != ERROR_SUCCESS
        || setString(server, L"ThreadingModel", L"Apartment") != ERROR_SUCCESS)
        return SELFREG_E_CLASS;
    return S_OK;
}

STDAPI DllUnregisterServer()
{
    const LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, classKey().c_str());
    // A class key that is already gone counts as unregistered.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? S_OK : SELFREG_E_CLASS;
}

// For the tests: how many of the server's objects are still alive.
extern "C" LONG WINAPI BrindleTestServerLiveObjects()
{
    return liveObjects();
}
