#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "TempFolder.h"

namespace brindle {

// Points XDG_CONFIG_HOME at a folder of its own for one test, so that tests running at the
// same time never share a settings file, and restores the variable afterwards.
class FreshAppDataFolder
{
public:
    FreshAppDataFolder()
    {
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            m_old = old;
        ::setenv("XDG_CONFIG_HOME", m_folder.path().c_str(), 1);
    }
    ~FreshAppDataFolder()
    {
        if (m_old)
            ::setenv("XDG_CONFIG_HOME", m_old->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }
    FreshAppDataFolder(const FreshAppDataFolder&) = delete;
    FreshAppDataFolder& operator=(const FreshAppDataFolder&) = delete;

    const std::string& path() const { return m_folder.path(); }

private:
    TempFolder m_folder;
    std::optional<std::string> m_old;
};

} // namespace brindle
