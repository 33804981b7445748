// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>

#include "common/CommandLineProgram.h"

namespace brindle {

// The headless face of the program: `brindle search ...`, `brindle score ...`, --help,
// --version. Every error ends here as one line on err and an exit code.
int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace brindle
