// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/CommandLineProgram.h"

#include <algorithm>
#include <cerrno>
#include <exception>

#include "common/ArgumentParser.h"
#include "common/SystemError.h"
#include "common/Version.h"

namespace brindle {

namespace {

// Returns the first command, in the order of program.commands, whose names hold `name` exactly;
// comparison is case-sensitive, and an empty name matches only a command listing an empty
// spelling.
const TCommand* findCommand(const TCommandLineProgram& program, std::string_view name)
{
    for (const TCommand& command : program.commands)
        if (std::find(command.names.begin(), command.names.end(), name) != command.names.end())
            return &command;
    return nullptr;
}

// Only the long spelling: a command's "-h" is a search term, as is anything after "--".
bool asksForHelp(const TCommandArguments& arguments)
{
    // The search for "--help" stops at the first "--": {"x", "--", "--help"} asks for no help,
    // while {"--help", "--"} does.
    const auto optionsEnd = std::find(arguments.begin(), arguments.end(), "--");
    return std::find(arguments.begin(), optionsEnd, "--help") != optionsEnd;
}

int dispatch(const TCommandLineProgram& program, int argc, const char* const* argv, std::ostream& out)
{
    // With no arguments argc is 1 and the name is empty, which finds no command and ends in the
    // "no command given" usage error.
    const std::string_view name = argc > 1 ? argv[1] : "";
    if (name == "--help" || name == "-h" || name == "help") {
        out << program.help << std::flush;
        return kExitSuccess;
    }
    if (name == "--version" || name == "-V") {
        out << program.name << ' ' << getEXEVersionInfoAsString("") << '\n' << std::flush;
        return kExitSuccess;
    }
    const TCommand* command = findCommand(program, name);
    if (command == nullptr)
        throw UsageError(name.empty() ? "no command given" : "unknown command '" + std::string(name) + "'");
    // std::min(argc, 2) keeps the start inside argv when argc is 0 or 1, giving an empty list;
    // with argc 4 the list holds argv[2] and argv[3].
    const TCommandArguments arguments(argv + std::min(argc, 2), argv + argc);
    if (asksForHelp(arguments)) {
        out << (command->usage.empty() ? program.help : command->usage) << std::flush;
        return kExitSuccess;
    }
    return command->run(arguments);
}

// MissingInput derives from std::runtime_error, so it must be caught before std::exception, or it
// would be prefixed with the program name and exit with 1.
int runCatchingErrors(const TCommandLineProgram& program, int argc, const char* const* argv, std::ostream& out,
                      std::ostream& err)
{
    try {
        return dispatch(program, argc, argv, out);
    } catch (const UsageError& error) {
        err << program.name << ": " << error.what() << "\nTry '" << program.name << " --help' for more information.\n";
        return kExitUsage;
    } catch (const MissingInput& error) {
        err << error.what() << '\n';
        return kExitUsage;
    } catch (const std::exception& error) {
        err << program.name << ": " << error.what() << '\n';
        return kExitRuntimeError;
    }
}

// Output lost to a full disk or a closed pipe is a failure, not a success. The stream keeps any
// earlier write error; its buffer's last sync says why, where it can (TFileDescriptorBuffer).
int withOutputChecked(const TCommandLineProgram& program, std::ostream& out, std::ostream& err, int exitCode)
{
    // errno is cleared so that a sync failing without setting it reports no reason rather than a
    // stale one; a stream without a buffer counts as synced.
    errno = 0;
    const bool synced = out.rdbuf() == nullptr || out.rdbuf()->pubsync() == 0;
    const int errnum = synced ? 0 : errno;
    // The stream's state is checked too, so a write error kept from earlier fails even when the
    // final sync succeeds.
    if (out && synced)
        return exitCode;
    err << program.name << ": write error" << (errnum != 0 ? ": " + systemErrorText(errnum) : std::string()) << '\n';
    // Only a success becomes kExitRuntimeError; an earlier failure keeps its own code, so a usage
    // error on a closed pipe still exits with 2.
    return exitCode == kExitSuccess ? kExitRuntimeError : exitCode;
}

} // namespace

int runCommandLineProgram(const TCommandLineProgram& program, int argc, const char* const* argv, std::ostream& out,
                          std::ostream& err)
{
    // Output is checked on every path, help and version included, after any error has already gone
    // to err.
    return withOutputChecked(program, out, err, runCatchingErrors(program, argc, argv, out, err));
}

} // namespace brindle
