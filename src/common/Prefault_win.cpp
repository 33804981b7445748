// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/Prefault.h"

namespace brindle {

// Windows has no call that backs a fresh writable range in one go; the hint does nothing there.
void prefaultForWriting(void*, std::size_t) { }

// Large pages on Windows need a privilege that users do not hold.
void preferLargePagesForHeap(std::size_t) { }

} // namespace brindle
