// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace brindle {

// Asks the system to back a freshly allocated range with memory now, in one call, instead of
// one page fault per page as it is first written. On virtual machines a page fault is costly,
// and a large array written from start to end takes thousands of them. Only a hint: nothing
// happens where the system does not support it.
void prefaultForWriting(void* data, std::size_t size);

} // namespace brindle
