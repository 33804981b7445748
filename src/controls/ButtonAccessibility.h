// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace brindle {

// Screen readers meet the gradient and colour buttons as buttons: their role, their caption as
// their name, and a press action that clicks them as the user does. Called by every button's
// constructor; the factory is installed once.
void installButtonAccessibility();

} // namespace brindle
