// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowsTestEnvironment.h"

#include <stdexcept>

namespace brindle::testing {

namespace {

// Wide form of the App Paths prefix, opened below HKEY_LOCAL_MACHINE, which TPrivateMachineKey may
// redirect.
constexpr const wchar_t* kAppPathsKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
// The server DLL, looked for in programFolder().
constexpr const wchar_t* kServerFile = L"BrindleTestNotesServer.dll";

// Looks up an export by name and casts it to the requested function type, going through void*
// between the two function pointer types. A missing export raises instead of returning null.
template <class TFunction>
TFunction serverFunction(HMODULE module, const char* name)
{
    const FARPROC function = GetProcAddress(module, name);
    if (!function)
        throw std::runtime_error(std::string("The test notes server does not export ") + name);
    return reinterpret_cast<TFunction>(reinterpret_cast<void*>(function));
}

} // namespace

std::wstring programFolder()
{
    // Room for MAX_PATH wide characters; the resize then trims to the length GetModuleFileNameW
    // returns.
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    // Keeps everything up to and including the last separator, so C:\t\a.exe gives C:\t\. With no
    // separator, npos + 1 wraps to 0 and the result is empty.
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

// Loads by full path from the program folder; a failed load raises, so m_module is never null in a
// built object.
TTestNotesServer::TTestNotesServer()
    : m_module(LoadLibraryW((programFolder() + kServerFile).c_str()))
{
    if (!m_module)
        throw std::runtime_error("The test notes server cannot be loaded");
}

TTestNotesServer::~TTestNotesServer()
{
    FreeLibrary(m_module);
}

// Each call looks the export up again; these are the standard COM self-registration entry points.
HRESULT TTestNotesServer::registerServer() const
{
    return serverFunction<HRESULT(STDAPICALLTYPE*)()>(m_module, "DllRegisterServer")();
}

HRESULT TTestNotesServer::unregisterServer() const
{
    return serverFunction<HRESULT(STDAPICALLTYPE*)()>(m_module, "DllUnregisterServer")();
}

// A count kept by the test server, compared at the start and end of each test.
LONG TTestNotesServer::liveObjects() const
{
    return serverFunction<LONG(WINAPI*)()>(m_module, "BrindleTestServerLiveObjects")();
}

// The key path holds the process ID, so separate test processes get separate keys; a leftover from
// an earlier process with the same ID is deleted first.
TPrivateMachineKey::TPrivateMachineKey()
    : m_path(L"Software\\Brindle tests\\Machine " + std::to_wstring(GetCurrentProcessId()))
{
    RegDeleteTreeW(HKEY_CURRENT_USER, m_path.c_str());
    // RegOverridePredefKey makes HKEY_LOCAL_MACHINE in this process open m_key instead; if either
    // step fails, construction throws.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, m_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key, nullptr)
            != ERROR_SUCCESS
        || RegOverridePredefKey(HKEY_LOCAL_MACHINE, m_key) != ERROR_SUCCESS)
        throw std::runtime_error("HKEY_LOCAL_MACHINE cannot be redirected to a key of the test's own");
}

TPrivateMachineKey::~TPrivateMachineKey()
{
    // The override is undone before the key is closed, so HKEY_LOCAL_MACHINE never refers to a
    // closed handle; then the whole tree is deleted.
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    RegCloseKey(m_key);
    RegDeleteTreeW(HKEY_CURRENT_USER, m_path.c_str());
}

TAppPathsEntry::TAppPathsEntry(std::wstring programName)
    : m_key(kAppPathsKey + std::move(programName))
{
}

TAppPathsEntry::~TAppPathsEntry()
{
    remove();
}

bool TAppPathsEntry::set(const std::wstring& value) const
{
    // RegSetKeyValueW creates the key when needed; the byte size counts the terminating null, so
    // an empty value takes two bytes.
    return RegSetKeyValueW(HKEY_LOCAL_MACHINE, m_key.c_str(), nullptr, REG_SZ, value.c_str(),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)))
        == ERROR_SUCCESS;
}

void TAppPathsEntry::remove() const
{
    // Deletes the key with everything below it; the result is ignored, so removing an absent entry
    // is harmless.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, m_key.c_str());
}

TScopedVariable::TScopedVariable(const wchar_t* name, const std::wstring& value)
    : m_name(name)
{
    // Only the name pointer is kept, so the caller's string must outlive the object.
    SetEnvironmentVariableW(name, value.c_str());
}

TScopedVariable::~TScopedVariable()
{
    // A null value deletes the variable instead of restoring any earlier value.
    SetEnvironmentVariableW(m_name, nullptr);
}

std::wstring utf8ToWide(const std::string& text)
{
    // The first call measures and the second fills; an empty input gives size 0 and an empty
    // string.
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

std::string wideToUtf8(const std::wstring& text)
{
    // The same measure-then-fill scheme in the other direction.
    const int size
        = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size, nullptr, nullptr);
    return narrow;
}

} // namespace brindle::testing
