// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoring/WordScoreCache.h"

#include <algorithm>

#include "common/Prefault.h"

namespace brindle {

void TWordScoreCache::useTerms(std::span<const std::uint64_t> termIdentities)
{
    const auto known = std::span(m_termIdentities).first(m_termCount);
    if (!m_table.empty() && std::ranges::equal(termIdentities, known))
        return;
    m_termCount = std::min(termIdentities.size(), m_termIdentities.size());
    std::copy_n(termIdentities.begin(), m_termCount, m_termIdentities.begin());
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
