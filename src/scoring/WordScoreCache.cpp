#include "scoring/WordScoreCache.h"

namespace brindle {

void TWordScoreCache::useTerm(std::uint64_t termIdentity)
{
    if (m_table && termIdentity == m_termIdentity)
        return;
    m_termIdentity = termIdentity;
    // The stamp keeps the generation in its upper 27 bits; when they run out, the places
    // stamped long ago are emptied instead.
    if (!m_table || ++m_generation >= (std::uint32_t{1} << 27)) {
        m_table = std::make_unique<TTable>();
        m_generation = 1;
    }
    m_entries = m_table->data();
}

} // namespace brindle
