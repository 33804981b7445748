// TTermWordScorer's loops on 128-bit vectors, which every x86-64 processor has.
#include "scoring/TermWordTables.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include "scoring/TermWordLoops.h"

namespace brindle::termword {
namespace {

// A window of 4 * Groups lanes of row sums.
template <std::size_t Groups>
struct NarrowWindow
{
    static constexpr std::size_t kLanes = 4 * Groups;

    __m128i group[Groups];

    NarrowWindow()
    {
        for (__m128i& g : group)
            g = _mm_setzero_si128();
    }

    static __m128i load(const TTermWordTables::Lanes& lanes, std::size_t g)
    {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes.data() + 4 * g));
    }

    // lanes & value, added lane by lane.
    void addMasked(const TTermWordTables::Lanes& lanes, std::int32_t value)
    {
        const __m128i broadcast = _mm_set1_epi32(value);
        for (std::size_t g = 0; g < Groups; ++g)
            group[g] = _mm_add_epi32(group[g], _mm_and_si128(load(lanes, g), broadcast));
    }

    void addLanes(const TTermWordTables::Lanes& lanes)
    {
        for (std::size_t g = 0; g < Groups; ++g)
            group[g] = _mm_add_epi32(group[g], load(lanes, g));
    }

    // lanes & ~except & keep, added lane by lane.
    void addExcept(const TTermWordTables::Lanes& lanes, const TTermWordTables::Lanes& except,
                   const TTermWordTables::Lanes& keep)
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
        alignas(16) std::int32_t lanes[kLanes];
        for (std::size_t g = 0; g < Groups; ++g)
            _mm_store_si128(reinterpret_cast<__m128i*>(lanes + 4 * g), group[g]);
        std::int32_t best = lanes[fromLane];
        for (std::size_t k = fromLane + 1; k < kLanes; ++k)
            best = larger(best, lanes[k]);
        return best;
    }
};

} // namespace

bool narrowVectorsAvailable()
{
    return true;
}

std::int32_t doScoreNarrow(const TTermWordTables& tables, std::string_view word)
{
    return doScoreWith<NarrowWindow<2>, NarrowWindow<4>>(tables, word);
}

} // namespace brindle::termword

#else

namespace brindle::termword {

// Without the vector instructions no term word fits, so the general kernel does the work.
bool narrowVectorsAvailable()
{
    return false;
}

std::int32_t doScoreNarrow(const TTermWordTables&, std::string_view)
{
    return 0;
}

} // namespace brindle::termword

#endif
