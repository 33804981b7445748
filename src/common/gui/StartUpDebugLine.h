// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

class QWidget;

namespace brindle {

inline constexpr std::string_view kStartUpDebugLinePrefix = "Posting WM_FRAMESTARTUP message to control/handle: ";

// The line the frames' start-up walk writes for each control it posts to: the prefix, the
// control's name, "/" and its window handle in decimal. On Windows it goes to the debugger's
// output channel with the control's native window handle; on Linux to the "brindle.messages"
// logging category with the receiver's address (see StartUpDebugLine_unix.cpp).
void writeStartUpDebugLine(QWidget& control);

} // namespace brindle
