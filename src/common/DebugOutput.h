// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace brindle {

// Writes one diagnostic line to the debugger's output channel, where a debugger or a viewer of
// that channel shows it; with nobody listening it goes nowhere. There is no log file.
void writeDebugLine(std::string_view line);

} // namespace brindle
