// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <utility>

#include "common/BrindleError.h"

namespace brindle {

// The message of the exception of class `TError` that `action` raises, or "" when it raises none.
// Any other exception passes through and fails the test; a test that cares which error class is
// raised names it, as in raisedMessage<EOleError>(...). `inspect` is handed the caught error, for
// what a test checks beyond the message (an error code).
template <class TError = EBrindleError, class F, class G>
std::string raisedMessage(F&& action, G&& inspect)
{
    try {
        action();
    } catch (const TError& error) {
        inspect(error);
        return error.what();
    }
    return {};
}

template <class TError = EBrindleError, class F>
std::string raisedMessage(F&& action)
{
    return raisedMessage<TError>(std::forward<F>(action), [](const TError&) {});
}

} // namespace brindle
