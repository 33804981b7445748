// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoring/WordScoreCache.h"

#include "common/Prefault.h"

namespace brindle {

void TWordScoreCache::useTerm(std::uint64_t termIdentity)
{
    if (!m_table.empty() && termIdentity == m_termIdentity)
        return;
    m_termIdentity = termIdentity;
    // The stamp keeps the generation in its upper 27 bits; when they run out, the places
    // stamped long ago are emptied instead.
    if (m_table.empty() || ++m_generation >= (std::uint32_t{1} << 27)) {
        // Half a megabyte, written at once: backed in one call rather than a fault per page.
        std::vector<TEntry> fresh;
        fresh.reserve(kEntries);
        prefaultForWriting(fresh.data(), kEntries * sizeof(TEntry));
        fresh.resize(kEntries);
        m_table.swap(fresh);
        m_generation = 1;
    }
    m_entries = m_table.data();
}

} // namespace brindle
