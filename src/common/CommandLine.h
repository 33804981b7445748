// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "common/Types.h"

namespace brindle {

// The program entry hands its arguments over once at start-up. Until it has (in tests, in
// code run before main), the process's own arguments are read from /proc/self/cmdline.
void setCommandLineArguments(int argc, char** argv);

// Forgets the arguments handed over, so that the process's own are read again.
void clearCommandLineArguments();

// All arguments, the program path first.
TDynamicStringArray commandLineArguments();

// Walks the arguments after the program path. Each is split at its first '=' and both sides
// are trimmed (no '=' means all name). The first whose name equals `name` ASCII
// case-insensitively gives true and its value (empty for a bare switch); without a match the
// result is false and `value` is empty.
bool getCommandLineArg(std::string_view name, std::string& value);
bool getCommandLineArg(std::string_view name);

// The switch that leaves the help documents' forum placeholder as written.
inline constexpr std::string_view kAzureSwitch = "azure";

// Whether the arguments after the program path are all switches the window knows (kAzureSwitch,
// named as getCommandLineArg reads names), and there is one at least: such a command line opens
// the window rather than naming a command.
bool holdsOnlyWindowSwitches(const TDynamicStringArray& arguments);

} // namespace brindle
