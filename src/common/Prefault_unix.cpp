// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/Prefault.h"

#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>
#include <unistd.h>

namespace brindle {

void prefaultForWriting(void* data, std::size_t size)
{
#ifdef MADV_POPULATE_WRITE
    // madvise wants whole pages; the partial pages at either end fault in as usual.
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) / page * page;
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)size;
#endif
}

void preferLargePagesForHeap(std::size_t size)
{
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    // A large page covers a whole aligned 2 MB. Blocks this large come from the top of the heap,
    // one after the other: a first block that ends on such a boundary puts all of the growth in
    // whole large pages. That block stays allocated, and only its header is ever written.
    constexpr std::uintptr_t kLargePage = 2u << 20;
    constexpr std::uintptr_t kBlockHeader = 2 * sizeof(std::size_t);
    static void* skipped = nullptr;
    void* probe = std::malloc(size);
    if (probe == nullptr)
        return;
    const auto top = reinterpret_cast<std::uintptr_t>(probe);
    std::free(probe);
    const std::uintptr_t toBoundary = (kLargePage - top % kLargePage) % kLargePage;
    if (skipped == nullptr && toBoundary > 2 * kBlockHeader)
        skipped = std::malloc(toBoundary - 2 * kBlockHeader);
    void* room = std::malloc(size);
    if (room == nullptr)
        return;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(room) + page - 1) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(room) + size) / page * page;
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    std::free(room);
#else
    (void)size;
#endif
}

} // namespace brindle
