// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ProgramStart.h"

namespace brindle {

void writeStandardStreamsAsBytes() { }

void connectStandardStreamsToConsole() { }

} // namespace brindle
