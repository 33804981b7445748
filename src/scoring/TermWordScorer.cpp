#include "scoring/TermWordScorer.h"

namespace brindle {

namespace {

// Decaying weights in millionths: 1, 0.9, ..., 0.9^6, then 0.5 for every later column.
constexpr std::array<std::int32_t, TTermWordTables::kLeadColumns> kLeadWeights
    = {1000000, 900000, 810000, 729000, 656100, 590490, 531441};
constexpr std::int32_t kTailWeight = 500000;

// A byte as every byte of a 32-bit lane holds it after a byte broadcast.
constexpr std::uint32_t inEveryByte(char byte)
{
    return static_cast<unsigned char>(byte) * 0x01010101u;
}

} // namespace

bool TTermWordScorer::fits(std::string_view termWord)
{
    return termword::narrowVectorsAvailable() && !termWord.empty() && termWord.size() <= kMaxTermWord;
}

void TTermWordScorer::prepare(std::string_view termWord, bool decayColumnWeights)
{
    TTermWordTables& t = m_tables;
    t.length = termWord.size();
    for (std::size_t c = 0; c < t.leadWeights.size(); ++c)
        t.leadWeights[c] = decayColumnWeights ? kLeadWeights[c] : TTermWordTables::kWholePoint;
    t.tailWeight = decayColumnWeights ? kTailWeight : TTermWordTables::kWholePoint;

    t.forward.fill(TTermWordTables::kTermPadding);
    t.reversed.fill(TTermWordTables::kTermPadding);
    t.forwardWeights.fill(0);
    for (std::size_t j = 0; j < t.length; ++j) {
        t.forward[TTermWordTables::kForwardBefore + j] = inEveryByte(termWord[j]);
        t.reversed[TTermWordTables::kReversedBefore + t.length - 1 - j] = inEveryByte(termWord[j]);
    }
    for (std::size_t j = TTermWordTables::kForwardBefore; j < t.forwardWeights.size(); ++j)
        t.forwardWeights[j] = t.columnWeight(j - TTermWordTables::kForwardBefore);

    if (termword::widestVectorsAvailable())
        m_bestScore = termword::bestScoreWidest;
    else if (termword::wideVectorsAvailable())
        m_bestScore = termword::bestScoreWide;
    else
        m_bestScore = termword::bestScoreNarrow;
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

bool widestVectorsAvailable()
{
#if defined(BRINDLE_WIDEST_VECTORS)
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
#else
    return false;
#endif
}

} // namespace brindle::termword
