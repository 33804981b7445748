// SPDX-License-Identifier: GPL-3.0-or-later
// TTermWordScorer's loops on 128-bit vectors, which every x86-64 processor has.
#include "scoring/TermWordTables.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include "scoring/TermWordLoops.h"

namespace brindle::termword {
namespace {

struct NarrowVectors
{
    static constexpr std::ptrdiff_t kLanes = 4;
    using Lanes = __m128i;

    static Lanes zero() { return _mm_setzero_si128(); }
    static Lanes splat(std::int32_t value) { return _mm_set1_epi32(value); }
    static Lanes splatByte(unsigned char byte) { return _mm_set1_epi8(static_cast<char>(byte)); }
    static Lanes load(const void* at) { return _mm_loadu_si128(static_cast<const __m128i*>(at)); }
    static Lanes equal(Lanes a, Lanes b) { return _mm_cmpeq_epi32(a, b); }
    static Lanes either(Lanes a, Lanes b) { return _mm_or_si128(a, b); }
    static Lanes addWhere(Lanes sums, Lanes where, Lanes weight)
    {
        return _mm_add_epi32(sums, _mm_and_si128(where, weight));
    }

    // Row sums are never negative, so zeroing the lanes past the last row keeps them out.
    static Lanes keepLarger(Lanes best, Lanes sums, std::size_t validLanes)
    {
        alignas(16) static constexpr std::int32_t kValid[8] = {-1, -1, -1, -1, 0, 0, 0, 0};
        sums = _mm_and_si128(sums, load(kValid + 4 - validLanes));
        const __m128i larger = _mm_cmpgt_epi32(sums, best);
        return _mm_or_si128(_mm_and_si128(larger, sums), _mm_andnot_si128(larger, best));
    }

    // Byte lanes, for the score ceiling: a count grows by one where a equals b.
    static Lanes countEqualBytes(Lanes counts, Lanes a, Lanes b) { return _mm_sub_epi8(counts, _mm_cmpeq_epi8(a, b)); }
    static Lanes addBytes(Lanes a, Lanes b) { return _mm_add_epi8(a, b); }
    static Lanes largerBytes(Lanes a, Lanes b) { return _mm_max_epu8(a, b); }
    // Bytes 1 to 15 of v, then byte 0 of next.
    static Lanes nextBytes(Lanes v, Lanes next) { return _mm_or_si128(_mm_srli_si128(v, 1), _mm_slli_si128(next, 15)); }
    // The largest byte of a and that of b.
    static std::pair<unsigned, unsigned> largestBytes(Lanes a, Lanes b)
    {
        // a's halves in the low 64 bits, b's in the high 64 bits, then each half on its own.
        __m128i v = _mm_max_epu8(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b));
        v = _mm_max_epu8(v, _mm_srli_epi64(v, 32));
        v = _mm_max_epu8(v, _mm_srli_epi64(v, 16));
        v = _mm_max_epu8(v, _mm_srli_epi64(v, 8));
        return {static_cast<unsigned>(_mm_cvtsi128_si32(v)) & 0xFFu,
                static_cast<unsigned>(_mm_cvtsi128_si32(_mm_srli_si128(v, 8))) & 0xFFu};
    }

    static std::int32_t largest(Lanes v)
    {
        alignas(16) std::int32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
        return std::max(std::max(lanes[0], lanes[1]), std::max(lanes[2], lanes[3]));
    }
};

} // namespace

bool narrowVectorsAvailable()
{
    return true;
}

std::int32_t bestScoreNarrow(const TTermWordTables& tables, std::span<const std::string_view> words)
{
    return bestScoreWith<NarrowVectors>(tables, words);
}

std::int32_t scoreCeilingNarrow(const TTermWordTables& tables, const unsigned char* slot, std::size_t length)
{
    return scoreCeilingWith<NarrowVectors>(tables, slot, length);
}

} // namespace brindle::termword

#else

namespace brindle::termword {

// Without the vector instructions no term word fits, so the general kernel does the work.
bool narrowVectorsAvailable()
{
    return false;
}

std::int32_t bestScoreNarrow(const TTermWordTables&, std::span<const std::string_view>)
{
    return 0;
}

std::int32_t scoreCeilingNarrow(const TTermWordTables&, const unsigned char*, std::size_t)
{
    return -1;
}

} // namespace brindle::termword

#endif
