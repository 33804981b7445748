// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace brindle {

// The system's text for a Windows error code or HRESULT, without its closing line break; a
// code the system has no text for reads "Error 0x8007000E".
std::string windowsMessageText(unsigned long code);

} // namespace brindle
