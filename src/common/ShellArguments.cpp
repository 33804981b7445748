// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ShellArguments.h"

#include <algorithm>

namespace brindle {

namespace {

bool isSeparator(char c)
{
    return c == ' ' || c == '\t';
}

// Reads one argument starting at `at` (not at a separator) and leaves `at` after it.
std::string readArgument(std::string_view text, std::size_t& at)
{
    std::string argument;
    bool quoted = false;
    while (at < text.size() && (quoted || !isSeparator(text[at]))) {
        const char c = text[at];
        if (c == '\\') {
            const std::size_t end = std::min(text.find_first_not_of('\\', at), text.size());
            const std::size_t run = end - at;
            at = end;
            const bool beforeQuote = at < text.size() && text[at] == '"';
            argument.append(beforeQuote ? run / 2 : run, '\\');
            if (beforeQuote && run % 2 == 1) {
                argument.push_back('"');
                ++at;
            }
        } else if (c == '"') {
            if (quoted && at + 1 < text.size() && text[at + 1] == '"') {
                argument.push_back('"');
                at += 2;
            } else {
                quoted = !quoted;
                ++at;
            }
        } else {
            argument.push_back(c);
            ++at;
        }
    }
    return argument;
}

} // namespace

TDynamicStringArray splitCommandLineArguments(std::string_view parameters)
{
    TDynamicStringArray arguments;
    std::size_t at = 0;
    for (;;) {
        while (at < parameters.size() && isSeparator(parameters[at]))
            ++at;
        if (at == parameters.size())
            return arguments;
        arguments.push_back(readArgument(parameters, at));
    }
}

std::string quoteCommandLineArgument(std::string_view argument)
{
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string_view::npos)
        return std::string(argument);
    // Built front to back: prepending the quote to the escaped text ("\"" + text) makes GCC's
    // optimizer warn of an overlapping copy inside std::string that cannot happen.
    std::string quoted(1, '"');
    quoted += escapeInsideQuotes(argument);
    quoted.push_back('"');
    return quoted;
}

std::string escapeInsideQuotes(std::string_view text)
{
    std::string escaped;
    std::size_t backslashes = 0;
    for (const char c : text) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes only escape when a quote follows: double them, and escape the quote.
        escaped.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        escaped.push_back(c);
        backslashes = 0;
    }
    // The closing quote follows, so trailing backslashes are doubled too.
    escaped.append(2 * backslashes, '\\');
    return escaped;
}

} // namespace brindle
