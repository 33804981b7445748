#include "scoring/TermWordScorer.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brindle {

namespace {

constexpr std::int32_t kWholePoint = 1000000;
// Decaying weights in millionths: 1, 0.9, ..., 0.9^6, then 0.5 for every later column.
constexpr std::array<std::int32_t, 7> kLeadWeights = {1000000, 900000, 810000, 729000, 656100, 590490, 531441};
constexpr std::int32_t kTailWeight = 500000;

} // namespace

bool TTermWordScorer::fits(std::string_view termWord)
{
#if defined(__SSE2__)
    return !termWord.empty() && termWord.size() <= kMaxTermWord;
#else
    (void)termWord;
    return false;
#endif
}

void TTermWordScorer::prepare(std::string_view termWord, bool decayColumnWeights)
{
    m_length = termWord.size();
    for (std::size_t c = 0; c < m_leadWeights.size(); ++c)
        m_leadWeights[c] = decayColumnWeights ? kLeadWeights[c] : kWholePoint;
    m_tailWeight = decayColumnWeights ? kTailWeight : kWholePoint;

    m_byteClass.fill(0);
    for (auto* table : {&m_ownRow, &m_nextRow, &m_ownRowWeights, &m_nextRowWeights, &m_nextRowMatches})
        table->fill(Lanes{});
    std::uint8_t classes = 0;
    for (const char c : termWord) {
        std::uint8_t& byteClass = m_byteClass[static_cast<unsigned char>(c)];
        if (byteClass == 0)
            byteClass = ++classes;
    }
    for (std::size_t i = 0; i < m_length; ++i) {
        const std::uint8_t byteClass = m_byteClass[static_cast<unsigned char>(termWord[i])];
        const bool repeat = i > 0 && termWord[i - 1] == termWord[i];
        m_ownRow[byteClass][i + 1] = -1;
        m_nextRow[byteClass][i] = repeat ? 0 : -1;
        m_ownRowWeights[byteClass][i] = 2 * columnWeight(i);
        m_nextRowWeights[byteClass][i + 1] = columnWeight(i);
        m_nextRowMatches[byteClass][i + 1] = -1;
    }
    m_beyondLastRow.fill(-1);
    m_beyondLastRow[m_length] = 0;
}

#if defined(__SSE2__)

namespace {

// A window of 4 * Groups lanes of row sums.
template <std::size_t Groups>
struct Window
{
    __m128i group[Groups];

    Window()
    {
        for (__m128i& g : group)
            g = _mm_setzero_si128();
    }

    static __m128i load(const TTermWordScorer::Lanes& lanes, std::size_t g)
    {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes.data() + 4 * g));
    }

    // lanes & mask, added lane by lane.
    void addMasked(const TTermWordScorer::Lanes& lanes, __m128i mask)
    {
        for (std::size_t g = 0; g < Groups; ++g)
            group[g] = _mm_add_epi32(group[g], _mm_and_si128(load(lanes, g), mask));
    }

    // lanes & ~except & keep, added lane by lane.
    void addExcept(const TTermWordScorer::Lanes& lanes, const TTermWordScorer::Lanes& except,
                   const TTermWordScorer::Lanes& keep)
    {
        for (std::size_t g = 0; g < Groups; ++g) {
            const __m128i value = _mm_and_si128(_mm_andnot_si128(load(except, g), load(lanes, g)), load(keep, g));
            group[g] = _mm_add_epi32(group[g], value);
        }
    }

    std::int32_t topLane() const { return _mm_cvtsi128_si32(_mm_shuffle_epi32(group[Groups - 1], 0xFF)); }

    // Every lane moves up by one; the top lane leaves, lane 0 starts at zero.
    void moveOn()
    {
        for (std::size_t g = Groups - 1; g > 0; --g)
            group[g] = _mm_or_si128(_mm_slli_si128(group[g], 4), _mm_srli_si128(group[g - 1], 12));
        group[0] = _mm_slli_si128(group[0], 4);
    }

    std::int32_t largest(std::size_t fromLane) const
    {
        alignas(16) std::int32_t lanes[4 * Groups];
        for (std::size_t g = 0; g < Groups; ++g)
            _mm_store_si128(reinterpret_cast<__m128i*>(lanes + 4 * g), group[g]);
        return *std::max_element(lanes + fromLane, lanes + 4 * Groups);
    }
};

} // namespace

// The term is S and the word L. At byte j, lane k holds row q = (|L| - 1 - j) + k - 1 counted
// from the last row down: the byte's pairs with term positions i land in lanes i + 1 (own row)
// and i (next row). Lane 0 after the last byte is the row after the last one, which does not
// exist.
template <std::size_t Groups>
std::int32_t TTermWordScorer::scoreTermShorter(std::string_view word) const
{
    Window<Groups> window;
    std::int32_t best = 0;
    for (std::size_t j = 0;; ++j) {
        const std::uint8_t byteClass = m_byteClass[static_cast<unsigned char>(word[j])];
        const std::int32_t weight = columnWeight(j);
        window.addMasked(m_ownRow[byteClass], _mm_set1_epi32(2 * weight));
        window.addMasked(m_nextRow[byteClass], _mm_set1_epi32(weight));
        if (j + 1 == word.size())
            break;
        best = std::max(best, window.topLane());
        window.moveOn();
    }
    return std::max(best, window.largest(1)) / kWholePoint;
}

// The word is S and the term L. At word byte i, lane k holds row r = (|S| - 1 - i) + k: the
// byte's pairs with term positions j land in lanes j (own row) and j + 1 (next row), where a
// column the previous byte matched stays as it is. The first byte's pair with the last term
// position would reach the row after the last one, which does not exist.
template <std::size_t Groups>
std::int32_t TTermWordScorer::scoreWordShorter(std::string_view word) const
{
    static const Lanes kAll = [] {
        Lanes all;
        all.fill(-1);
        return all;
    }();
    Window<Groups> window;
    std::int32_t best = 0;
    std::uint8_t previousClass = 0;
    for (std::size_t i = 0;; ++i) {
        const std::uint8_t byteClass = m_byteClass[static_cast<unsigned char>(word[i])];
        window.addMasked(m_ownRowWeights[byteClass], _mm_set1_epi32(-1));
        window.addExcept(m_nextRowWeights[byteClass], m_nextRowMatches[previousClass], i == 0 ? m_beyondLastRow : kAll);
        previousClass = byteClass;
        if (i + 1 == word.size())
            break;
        best = std::max(best, window.topLane());
        window.moveOn();
    }
    return std::max(best, window.largest(0)) / kWholePoint;
}

std::int32_t TTermWordScorer::doScore(std::string_view word) const
{
    // The shorter text slides over the longer one; of two equally long texts the term slides.
    const bool wordShorter = word.size() < m_length;
    if (m_length < 4 * 2)
        return wordShorter ? scoreWordShorter<2>(word) : scoreTermShorter<2>(word);
    return wordShorter ? scoreWordShorter<4>(word) : scoreTermShorter<4>(word);
}

#else

std::int32_t TTermWordScorer::doScore(std::string_view) const
{
    return 0; // never prepared: fits() is false without the vector instructions
}

#endif

} // namespace brindle
