#pragma once

#include <ostream>

namespace brindle {

// Exit codes of the command line.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitRuntimeError = 1; // an error raised while working
inline constexpr int kExitUsage = 2; // bad arguments, or input the user must supply

// The headless face of the program: `brindle search ...`, `brindle score ...`, --help,
// --version. Every error ends here as one line on err and an exit code.
int runCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace brindle
