// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/AppPathsRegistry.h"

#include <algorithm>
#include <vector>

#include <windows.h>

#include "common/BrindleError.h"
#include "common/WindowsText_win.h"

namespace brindle {

namespace {

constexpr const char* kRoutine = "readAppPathFromRegistry";

// A key's default value, or the registry's reason for not giving it, and which step failed.
struct TDefaultValue
{
    // Chooses the message: false means RegOpenKeyExW failed, and true means the key opened but its
    // default value could not be read.
    bool opened = false;
    LONG result = ERROR_SUCCESS;
    std::string text;
};

class TOpenKey
{
public:
    // The result is kept instead of raising, so callers can treat ERROR_FILE_NOT_FOUND as a
    // program that is not installed.
    explicit TOpenKey(const std::string& keyPath)
        : m_result(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, wideFromUtf8(keyPath).c_str(), 0, KEY_QUERY_VALUE, &m_key))
    {
    }
    ~TOpenKey()
    {
        // Only a key that opened holds a handle to close.
        if (m_result == ERROR_SUCCESS)
            ::RegCloseKey(m_key);
    }
    TOpenKey(const TOpenKey&) = delete;
    TOpenKey& operator=(const TOpenKey&) = delete;

    LONG result() const { return m_result; }
    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
    LONG m_result;
};

TDefaultValue readDefaultValue(const std::string& keyPath)
{
    const TOpenKey key(keyPath);
    if (key.result() != ERROR_SUCCESS)
        return {false, key.result(), {}};
    std::vector<wchar_t> value(MAX_PATH);
    for (;;) {
        // RegGetValueW takes and returns the size in bytes, not wide characters.
        auto size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
        // The value can grow between two reads; ERROR_MORE_DATA then asks again with its size.
        const LONG result = ::RegGetValueW(key.get(), nullptr, nullptr, RRF_RT_REG_SZ, nullptr, value.data(), &size);
        if (result == ERROR_SUCCESS)
            return {true, result, utf8FromWide(value.data())}; // the size counts the terminating zero
        if (result != ERROR_MORE_DATA)
            return {true, result, {}};
        // On ERROR_MORE_DATA the size holds the bytes needed. The buffer takes at least that plus
        // one character, and at least doubles: 260 characters with 600 bytes needed gives max(301,
        // 520) = 520.
        value.resize(std::max<std::size_t>(size / sizeof(wchar_t) + 1, value.size() * 2));
    }
}

[[noreturn]] void raiseUnreadable(const std::string& keyPath, const TDefaultValue& value)
{
    // The message names the full key and the system's text for the failing result.
    throw EBrindleError(kRoutine,
                        "The registry key \"HKEY_LOCAL_MACHINE\\" + keyPath + "\" "
                            + (value.opened ? "has no text as its default value: " : "cannot be opened: ")
                            + windowsMessageText(static_cast<unsigned long>(value.result)));
}

} // namespace

std::string readAppPathFromRegistry(const std::string& keyPath)
{
    TDefaultValue value = readDefaultValue(keyPath);
    // Every failure raises here, a missing key included.
    if (value.result != ERROR_SUCCESS)
        raiseUnreadable(keyPath, value);
    return std::move(value.text);
}

std::optional<std::string> findAppPathInRegistry(const std::string& keyPath)
{
    TDefaultValue value = readDefaultValue(keyPath);
    // ERROR_FILE_NOT_FOUND can come from either step, a missing key or a missing default value,
    // and both count as absence.
    if (value.result == ERROR_FILE_NOT_FOUND)
        return std::nullopt;
    if (value.result != ERROR_SUCCESS)
        raiseUnreadable(keyPath, value);
    return std::move(value.text);
}

} // namespace brindle
