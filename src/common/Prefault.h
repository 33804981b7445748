// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace brindle {

// Asks the system to back a freshly allocated range with memory now, in one call, instead of
// one page fault per page as it is first written. On virtual machines a page fault is costly,
// and a large array written from start to end takes thousands of them. Only a hint: nothing
// happens where the system does not support it.
void prefaultForWriting(void* data, std::size_t size);

// Asks that the next `size` bytes the heap hands out be backed by 2 MB pages where the system
// gives them on request. A search fills megabytes of fresh arrays, and on a virtual machine one
// large page costs a fraction of the 512 small ones it replaces (a tenth of a 100,000-tag
// search, measured). The heap is grown by `size` at once and the growth left free at its top,
// so this relies on the heap keeping freed memory and serving blocks of `size` itself (the
// mallopt thresholds main sets). Only a hint, for glibc's heap; elsewhere nothing happens.
void preferLargePagesForHeap(std::size_t size);

} // namespace brindle
