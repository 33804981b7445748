#pragma once

#include <stdexcept>
#include <string>

namespace brindle {

// The program's general error. Its message is part of the program's behaviour: it begins
// with the raising routine's name in parentheses, e.g. "(TSoftScoreRedux.doScore) ...",
// and travels unchanged to the one place per front end that shows it (the window's error
// dialog, the command line's stderr line and exit code).
class EBrindleError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace brindle
