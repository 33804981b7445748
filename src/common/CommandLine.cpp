// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/CommandLine.h"

#include <algorithm>
#include <optional>

#include "common/FileIO.h"
#include "common/TextHelpers.h"

namespace brindle {

namespace {

std::optional<TDynamicStringArray>& handedOverArguments()
{
    // Empty until setCommandLineArguments runs; once set, it is used instead of
    // /proc/self/cmdline.
    static std::optional<TDynamicStringArray> arguments;
    return arguments;
}

// /proc/self/cmdline holds the arguments NUL-terminated one after the other.
TDynamicStringArray processArguments()
{
    const std::string raw = loadStringFromFile("/proc/self/cmdline");
    TDynamicStringArray arguments;
    std::size_t begin = 0;
    while (begin < raw.size()) {
        std::size_t end = raw.find('\0', begin);
        // A last argument without its NUL still counts.
        if (end == std::string::npos)
            end = raw.size();
        arguments.push_back(raw.substr(begin, end - begin));
        // A trailing NUL adds no empty argument, because the loop stops at the end. "a\0\0b" still
        // gives an empty middle argument.
        begin = end + 1;
    }
    return arguments;
}

} // namespace

void setCommandLineArguments(int argc, char** argv)
{
    TDynamicStringArray arguments;
    for (int i = 0; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    // Replaces any set of arguments handed over earlier.
    handedOverArguments() = std::move(arguments);
}

void clearCommandLineArguments()
{
    // Later reads fall back to the process's own /proc/self/cmdline.
    handedOverArguments().reset();
}

TDynamicStringArray commandLineArguments()
{
    const auto& handedOver = handedOverArguments();
    // Returns a copy on each call, rereading the file when nothing was handed over.
    return handedOver ? *handedOver : processArguments();
}

bool getCommandLineArg(std::string_view name, std::string& value)
{
    value.clear();
    const TDynamicStringArray arguments = commandLineArguments();
    // Starts at 1, skipping the program name.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        TSplitOnceResult parts = SplitOnce(arguments[i], "=", true);
        // The first argument whose part before '=' matches wins, compared in ASCII without case:
        // "MODE=fast" matches "mode" with value "fast".
        if (asciiEqualsIgnoreCase(parts.left, name)) {
            value = std::move(parts.right);
            return true;
        }
    }
    return false;
}

bool getCommandLineArg(std::string_view name)
{
    std::string ignored;
    return getCommandLineArg(name, ignored);
}

bool holdsOnlyWindowSwitches(const TDynamicStringArray& arguments)
{
    // Needs at least one argument after the program name. Every one of them must be kAzureSwitch,
    // with or without a value after '='.
    return arguments.size() > 1 && std::all_of(arguments.begin() + 1, arguments.end(), [](const std::string& argument) {
               return asciiEqualsIgnoreCase(SplitOnce(argument, "=", true).left, kAzureSwitch);
           });
}

} // namespace brindle
