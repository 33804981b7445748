// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdlib>
#ifdef _WIN32
#include <io.h>
#endif
#include <filesystem>
#include <string>

#include "common/BrindleError.h"

namespace brindle {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "brindle-test-XXXXXX").string();
        if (!makeUniqueFolder(pattern))
            throw EBrindleError("(TempFolder) Cannot create a temporary folder.");
        m_path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }

private:
    static bool makeUniqueFolder(std::string& pattern)
    {
#ifdef _WIN32
        // The C runtime has no mkdtemp: a unique name, then the folder, which must be new.
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = pattern;
            std::error_code error;
            if (::_mktemp_s(name.data(), name.size() + 1) == 0 && std::filesystem::create_directory(name, error)) {
                pattern = name;
                return true;
            }
        }
        return false;
#else
        return ::mkdtemp(pattern.data()) != nullptr;
#endif
    }

    std::string m_path;
};

} // namespace brindle
