#include "scoring/TermWordScorer.h"

namespace brindle {

namespace {

constexpr std::int32_t kWholePoint = 1000000;
// Decaying weights in millionths: 1, 0.9, ..., 0.9^6, then 0.5 for every later column.
constexpr std::array<std::int32_t, 7> kLeadWeights = {1000000, 900000, 810000, 729000, 656100, 590490, 531441};
constexpr std::int32_t kTailWeight = 500000;

} // namespace

bool TTermWordScorer::fits(std::string_view termWord)
{
    return termword::narrowVectorsAvailable() && !termWord.empty() && termWord.size() <= kMaxTermWord;
}

void TTermWordScorer::prepare(std::string_view termWord, bool decayColumnWeights)
{
    TTermWordTables& t = m_tables;
    t = TTermWordTables{};
    t.length = termWord.size();
    for (std::size_t c = 0; c < t.leadWeights.size(); ++c)
        t.leadWeights[c] = decayColumnWeights ? kLeadWeights[c] : kWholePoint;
    t.tailWeight = decayColumnWeights ? kTailWeight : kWholePoint;

    std::uint8_t classes = 0;
    for (const char c : termWord) {
        std::uint8_t& byteClass = t.byteClass[static_cast<unsigned char>(c)];
        if (byteClass == 0)
            byteClass = ++classes;
    }
    for (std::size_t i = 0; i < t.length; ++i) {
        const std::uint8_t byteClass = t.byteClass[static_cast<unsigned char>(termWord[i])];
        const bool repeat = i > 0 && termWord[i - 1] == termWord[i];
        t.ownRow[byteClass][i + 1] = -1;
        t.nextRow[byteClass][i] = repeat ? 0 : -1;
        t.ownRowWeights[byteClass][i] = 2 * t.columnWeight(i);
        t.nextRowWeights[byteClass][i + 1] = t.columnWeight(i);
        t.nextRowMatches[byteClass][i + 1] = -1;
    }
    t.allLanes.fill(-1);
    t.beyondLastRow.fill(-1);
    t.beyondLastRow[t.length] = 0;
    m_wide = termword::wideVectorsAvailable();
}

} // namespace brindle

namespace brindle::termword {

bool wideVectorsAvailable()
{
#if defined(BRINDLE_WIDE_VECTORS)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

} // namespace brindle::termword
