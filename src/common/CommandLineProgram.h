// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brindle {

// Exit codes of the command-line programs.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitRuntimeError = 1; // an error raised while working
inline constexpr int kExitUsage = 2; // bad arguments, or input the user must supply

// Input the user must supply, worded as the window's message boxes word it: shown alone, with
// the usage exit code.
class MissingInput : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

using TCommandArguments = std::vector<std::string>;

struct TCommand
{
    std::vector<std::string_view> names; // the name, then any other spellings
    std::function<int(const TCommandArguments& arguments)> run;
    std::string_view usage = {}; // what "COMMAND --help" prints; the program's help when empty
};

struct TCommandLineProgram
{
    std::string_view name; // as the program calls itself in its messages
    std::string_view help;
    std::vector<TCommand> commands;
};

// Runs argv[1]'s command with the arguments after it; "--help", "-h" and "help" print the help,
// "--version" and "-V" the version, and "--help" among a command's options (before "--") that
// command's usage. Every error ends here, as one line on err and an exit code: a usage
// error with a pointer to --help, missing input alone, any other error after the program's name.
// Output that could not be written (a full disk, a closed pipe) ends as "<name>: write error:
// <reason>" on err and exit code 1, as the coreutils report it.
int runCommandLineProgram(const TCommandLineProgram& program, int argc, const char* const* argv, std::ostream& out,
                          std::ostream& err);

} // namespace brindle
