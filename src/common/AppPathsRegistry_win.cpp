// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/AppPathsRegistry.h"

#include <algorithm>
#include <vector>

#include <windows.h>

#include "common/BrindleError.h"

namespace brindle {

namespace {

constexpr const char* kRoutine = "readAppPathFromRegistry";

std::string systemMessage(LONG code)
{
    char* text = nullptr;
    const DWORD length
        = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length > 0 ? std::string(text, length) : "System error " + std::to_string(code) + ".";
    ::LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    return message;
}

class TOpenKey
{
public:
    explicit TOpenKey(const std::string& keyPath)
    {
        const LONG result = ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_QUERY_VALUE, &m_key);
        if (result != ERROR_SUCCESS)
            throw EBrindleError(kRoutine,
                                "The registry key \"HKEY_LOCAL_MACHINE\\" + keyPath
                                    + "\" cannot be opened: " + systemMessage(result));
    }
    ~TOpenKey() { ::RegCloseKey(m_key); }
    TOpenKey(const TOpenKey&) = delete;
    TOpenKey& operator=(const TOpenKey&) = delete;

    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

} // namespace

std::string readAppPathFromRegistry(const std::string& keyPath)
{
    const TOpenKey key(keyPath);
    std::vector<char> value(MAX_PATH);
    for (;;) {
        auto size = static_cast<DWORD>(value.size());
        // The value can grow between two reads; ERROR_MORE_DATA then asks again with its size.
        const LONG result = ::RegGetValueA(key.get(), nullptr, nullptr, RRF_RT_REG_SZ, nullptr, value.data(), &size);
        if (result == ERROR_SUCCESS)
            return std::string(value.data()); // the size counts the terminating zero
        if (result != ERROR_MORE_DATA)
            throw EBrindleError(kRoutine,
                                "The registry key \"HKEY_LOCAL_MACHINE\\" + keyPath
                                    + "\" has no text as its default value: " + systemMessage(result));
        value.resize(std::max<std::size_t>(size, value.size() * 2));
    }
}

} // namespace brindle
