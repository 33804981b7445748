// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace brindle {

// The default value of a key under HKEY_LOCAL_MACHINE, e.g.
// "SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\ENScript.exe": the program's full path
// as its installer registered it (a REG_EXPAND_SZ value comes back expanded). Raises an
// EBrindleError naming the key and the system's reason when the key cannot be opened or has no
// text as its default value. An empty value is returned as it is.
std::string readAppPathFromRegistry(const std::string& keyPath);

// The same value, or nothing when the key does not exist or has no text as its default value:
// for a program that may or may not be installed. Other failures raise as above.
std::optional<std::string> findAppPathInRegistry(const std::string& keyPath);

} // namespace brindle
