// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace brindle {

// The default (unnamed) string value of a key under HKEY_LOCAL_MACHINE. Raises an
// EBrindleError naming the key and the system's reason when the key or value cannot be read.
std::string readMachineDefaultValue(const std::string& keyPath);

} // namespace brindle
