// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// What the folder routines need from the platform, one implementation per platform.
namespace brindle::platform {

// The separator the folder routines put between folders and after a folder: the backslash on
// Windows, where a slash also ends a folder the caller wrote.
#ifdef _WIN32
inline constexpr char kFolderSeparator = '\\';
inline constexpr std::string_view kFolderSeparators = "\\/";
constexpr bool isFolderSeparator(char c)
{
    return c == '\\' || c == '/';
}
// A folder a caller names whole, not under the base directory: one with a colon anywhere, as a
// drive's ("D:\Help\") has.
constexpr bool isAbsoluteFolder(std::string_view folder)
{
    return folder.find(':') != std::string_view::npos;
}
#else
inline constexpr char kFolderSeparator = '/';
inline constexpr std::string_view kFolderSeparators = "/";
constexpr bool isFolderSeparator(char c)
{
    return c == '/';
}
constexpr bool isAbsoluteFolder(std::string_view folder)
{
    return folder.starts_with('/');
}
#endif

// Full path of the running executable.
std::string modulePath();

// The per-user application-data folder, without any trailing separator rule applied; empty
// when the platform cannot name one.
std::string appDataFolder();

} // namespace brindle::platform
