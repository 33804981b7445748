// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace brindle {

// The program's version as major.minor.release.build ("0.1.0.0"). Only the program itself
// carries version information: an empty file name or the path of the running executable
// gives the build's version, any other file raises an EBrindleError.
std::string getEXEVersionInfoAsString(const std::string& fileName);

} // namespace brindle
