// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace brindle {

// App Paths on Linux: INI files with one section per program name ("ENScript.exe") whose key
// "Path" holds the program's full path. The user's file comes first, then the system's, so a
// user can point the program at another client without touching the system. Section and key
// names are compared without case, as registry keys are.
class TAppPathsIni
{
public:
    // $XDG_CONFIG_HOME/CorvanexInc/AppPaths.ini (or ~/.config/...), then CorvanexInc/AppPaths.ini
    // in each absolute folder of $XDG_CONFIG_DIRS (/etc/xdg when it is unset or empty).
    static std::vector<std::string> defaultFiles();

    explicit TAppPathsIni(std::vector<std::string> files = defaultFiles());

    // The path registered for the program in the first file that names one, or nothing when no
    // file does. A file that cannot be trusted or read raises: it is never passed over.
    std::optional<std::string> findProgramPath(const std::string& programName) const;

    // As findProgramPath, but raises an EBrindleError naming the program and the files looked at
    // when no file names one.
    std::string programPath(const std::string& programName) const;

    // The program name that an App Paths registry key ends in; other keys are not App Paths
    // and raise.
    static std::string appPathProgramName(const std::string& keyPath);

    // Takes the registry key of the Windows App Paths entry and reads its last part as the
    // program name; other keys are not App Paths and raise.
    std::string readAppPath(const std::string& keyPath) const;

    // Records the program's path in the first (the user's) file, keeping its other entries.
    void registerProgram(const std::string& programName, const std::string& path) const;

    // The files looked at, the user's first.
    const std::vector<std::string>& files() const { return m_files; }

private:
    std::vector<std::string> m_files;
};

} // namespace brindle
