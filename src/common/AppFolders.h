// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace brindle {

// The per-user folder tree: <application-data folder><maker folder><primary name>/. Every
// routine that returns a folder returns it with a trailing separator ('/', on Windows '\\').
// None of them creates folders.

#ifdef _WIN32
inline constexpr std::string_view kMakerFolder = "CorvanexInc\\";
#else
inline constexpr std::string_view kMakerFolder = "CorvanexInc/";
#endif

// Full path of the running executable.
std::string GetModulePathName();

// The file name after the last '/' or '\\', cut before its first dot: "my.tool.exe" -> "my".
std::string ExtractPrimaryFilename(std::string_view path);

std::string GetModulePrimaryFileName();
std::string getExePrimaryFileNameOnly();

// The executable's file name with its extension, without folder.
std::string exeFileNameOnly();

// The per-user application-data folder with a trailing '/', or empty when there is none.
std::string GetAppDataFolder();

// The application-data folder followed by the maker folder. Without an application-data
// folder this is "/CorvanexInc/", the maker folder at the top of the file system.
std::string GetAppDataRootFolder();

// With a subfolder: root + subfolder (+ '/' when missing); without: root + primary name + '/'.
std::string GetBaseDirectory(std::string_view subfolder);

// root + (subfolder, or the primary name when empty) + '/' (always, even after a subfolder
// ending in '/'), then name + '/' when the name is not empty.
std::string getAppDataDir_local(std::string_view name, std::string_view subfolder);

} // namespace brindle
