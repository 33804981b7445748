// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "TempFolder.h"

namespace brindle {

// Sets one environment variable for the lifetime of the object and restores it afterwards.
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable(std::string name, const std::string& value)
        : m_name(std::move(name))
    {
        if (const char* old = std::getenv(m_name.c_str()))
            m_old = old;
        ::setenv(m_name.c_str(), value.c_str(), 1);
    }
    ~ScopedEnvironmentVariable()
    {
        if (m_old)
            ::setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// Points XDG_CONFIG_HOME at a folder of its own for one test, so that tests running at the
// same time never share a settings file, and XDG_DATA_HOME at another (dataPath()), so that
// no test writes into the user's data folder (the notes store lives there); both variables
// are restored afterwards.
class FreshAppDataFolder
{
public:
    FreshAppDataFolder() = default;
    FreshAppDataFolder(const FreshAppDataFolder&) = delete;
    FreshAppDataFolder& operator=(const FreshAppDataFolder&) = delete;

    const std::string& path() const { return m_folder.path(); }
    const std::string& dataPath() const { return m_dataFolder.path(); }

private:
    TempFolder m_folder;
    TempFolder m_dataFolder;
    ScopedEnvironmentVariable m_config{"XDG_CONFIG_HOME", m_folder.path()};
    ScopedEnvironmentVariable m_data{"XDG_DATA_HOME", m_dataFolder.path()};
};

} // namespace brindle
