// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace brindle {

// "(routine) message": how every message of the program's errors begins, with the raising
// routine's name in parentheses: "Class.method" for a method, the name alone for a free
// routine, "host::inner" for an inner routine.
inline std::string routineMessage(std::string_view routine, std::string_view message)
{
    std::string text;
    text.reserve(routine.size() + message.size() + 3);
    text.append(1, '(').append(routine).append(") ").append(message);
    return text;
}

// The message as the user reads it: every line without the "(routine) " it begins with (one or
// more), which helps whoever reads the code, not the user. Text in parentheses that holds a
// blank is no routine name and stays.
inline std::string withoutRoutines(std::string_view message)
{
    std::string text;
    text.reserve(message.size());
    while (!message.empty()) {
        const std::size_t newline = message.find('\n');
        std::string_view line = message.substr(0, newline == std::string_view::npos ? message.size() : newline + 1);
        message.remove_prefix(line.size());
        for (;;) {
            const std::size_t close = line.starts_with('(') ? line.find(") ") : std::string_view::npos;
            if (close == std::string_view::npos || close == 1
                || line.substr(1, close - 1).find_first_of(" \t\r\n(") != std::string_view::npos)
                break;
            line.remove_prefix(close + 2);
        }
        text.append(line);
    }
    return text;
}

// The program's general error. Its message is part of the program's behaviour and travels
// unchanged to the one place per front end that shows it (the window's error dialog, the
// command line's stderr line and exit code). Raise it as EBrindleError(routine, message); the
// one-argument form is for the platform's own texts, which name no routine ("Integer overflow").
class EBrindleError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;

    EBrindleError(std::string_view routine, std::string_view message)
        : std::runtime_error(routineMessage(routine, message))
    {
    }
};

} // namespace brindle
