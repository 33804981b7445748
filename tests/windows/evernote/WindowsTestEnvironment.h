// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <windows.h>

#include <string>

// What the notes client access tests set up on Windows: the test notes server registered where
// the client's object stands, App Paths entries in a machine key of the test's own, and the
// server's fault mode. Meant for a private Wine prefix.
namespace brindle::testing {

// This test program's folder, where the build puts the server and the stand-in tool.
std::wstring programFolder();

class TTestNotesServer
{
public:
    TTestNotesServer();
    ~TTestNotesServer();
    TTestNotesServer(const TTestNotesServer&) = delete;
    TTestNotesServer& operator=(const TTestNotesServer&) = delete;

    HRESULT registerServer() const;
    HRESULT unregisterServer() const;
    // The server's objects still alive: 0 once every reference is released.
    LONG liveObjects() const;

private:
    HMODULE m_module;
};

// While it lives, HKEY_LOCAL_MACHINE in this process is a fresh key under the user's own, so
// that App Paths entries are the test's alone: tests running beside it see the machine's.
class TPrivateMachineKey
{
public:
    TPrivateMachineKey();
    ~TPrivateMachineKey();
    TPrivateMachineKey(const TPrivateMachineKey&) = delete;
    TPrivateMachineKey& operator=(const TPrivateMachineKey&) = delete;

private:
    std::wstring m_path;
    HKEY m_key = nullptr;
};

// Sets the default value of an App Paths entry under HKEY_LOCAL_MACHINE, or removes the
// entry; the destructor removes it again. False when the registry refuses.
class TAppPathsEntry
{
public:
    explicit TAppPathsEntry(std::wstring programName);
    ~TAppPathsEntry();
    TAppPathsEntry(const TAppPathsEntry&) = delete;
    TAppPathsEntry& operator=(const TAppPathsEntry&) = delete;

    bool set(const std::wstring& value) const;
    void remove() const;

private:
    std::wstring m_key;
};

// Sets an environment variable of this process for the object's lifetime.
class TScopedVariable
{
public:
    TScopedVariable(const wchar_t* name, const std::wstring& value);
    ~TScopedVariable();
    TScopedVariable(const TScopedVariable&) = delete;
    TScopedVariable& operator=(const TScopedVariable&) = delete;

private:
    const wchar_t* m_name;
};

std::wstring utf8ToWide(const std::string& text);
std::string wideToUtf8(const std::wstring& text);

} // namespace brindle::testing
