// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace brindle {

// Runs the body, then the closing step, which also runs when the body raises; the body's error
// then goes on once the closing step is done.
template <class Body, class Closing>
void withClosingStep(Body&& body, Closing&& closing)
{
    try {
        body();
    } catch (...) {
        closing();
        throw;
    }
    closing();
}

} // namespace brindle
