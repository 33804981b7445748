// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace brindle {

// The rows and messages are written as they are, LF line ends included, as on Linux: Windows
// would otherwise turn each LF of the standard streams into CR LF.
void writeStandardStreamsAsBytes();

// A command's standard streams. brindle.exe is a GUI program, so that starting the window makes
// no console; a command typed into a console gets that console for the streams its shell did not
// redirect. Nothing to do elsewhere.
void connectStandardStreamsToConsole();

} // namespace brindle
