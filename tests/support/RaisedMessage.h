#pragma once

#include <string>

#include "common/BrindleError.h"

namespace brindle {

// The message of the EBrindleError that `action` raises, or "" when it raises none. Any other
// exception passes through and fails the test.
template <class F>
std::string raisedMessage(F&& action)
{
    try {
        action();
    } catch (const EBrindleError& error) {
        return error.what();
    }
    return {};
}

} // namespace brindle
