// SPDX-License-Identifier: GPL-3.0-or-later
// TTermWordScorer's loops on 256-bit vectors. This file alone is compiled for processors that
// have them (see CMakeLists.txt); it runs only where the processor says so.
#include "scoring/TermWordTables.h"

#if defined(__AVX2__)
#include <immintrin.h>

#include "scoring/TermWordLoops.h"

namespace brindle::termword {
namespace {

struct WideVectors
{
    static constexpr std::ptrdiff_t kLanes = 8;
    using Lanes = __m256i;

    static Lanes zero() { return _mm256_setzero_si256(); }
    static Lanes splat(std::int32_t value) { return _mm256_set1_epi32(value); }
    static Lanes splatByte(unsigned char byte) { return _mm256_set1_epi8(static_cast<char>(byte)); }
    static Lanes load(const void* at) { return _mm256_loadu_si256(static_cast<const __m256i*>(at)); }
    static Lanes equal(Lanes a, Lanes b) { return _mm256_cmpeq_epi32(a, b); }
    static Lanes either(Lanes a, Lanes b) { return _mm256_or_si256(a, b); }
    static Lanes addWhere(Lanes sums, Lanes where, Lanes weight)
    {
        return _mm256_add_epi32(sums, _mm256_and_si256(where, weight));
    }

    // Row sums are never negative, so zeroing the lanes past the last row keeps them out.
    static Lanes keepLarger(Lanes best, Lanes sums, std::size_t validLanes)
    {
        alignas(32) static constexpr std::int32_t kValid[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0};
        return _mm256_max_epi32(best, _mm256_and_si256(sums, load(kValid + 8 - validLanes)));
    }

    // Byte lanes, for the score ceiling: a count grows by one where a equals b.
    static Lanes countEqualBytes(Lanes counts, Lanes a, Lanes b)
    {
        return _mm256_sub_epi8(counts, _mm256_cmpeq_epi8(a, b));
    }
    static Lanes addBytes(Lanes a, Lanes b) { return _mm256_add_epi8(a, b); }
    static Lanes largerBytes(Lanes a, Lanes b) { return _mm256_max_epu8(a, b); }
    // Bytes 1 to 31 of v, then byte 0 of next.
    static Lanes nextBytes(Lanes v, Lanes next)
    {
        return _mm256_alignr_epi8(_mm256_permute2x128_si256(v, next, 0x21), v, 1);
    }
    // The largest byte of a and that of b.
    static std::pair<unsigned, unsigned> largestBytes(Lanes a, Lanes b)
    {
        // a's 128-bit halves in the low lane, b's in the high lane, then each lane on its own.
        __m256i v = _mm256_max_epu8(_mm256_permute2x128_si256(a, b, 0x20), _mm256_permute2x128_si256(a, b, 0x31));
        v = _mm256_max_epu8(v, _mm256_srli_si256(v, 8));
        v = _mm256_max_epu8(v, _mm256_srli_si256(v, 4));
        v = _mm256_max_epu8(v, _mm256_srli_si256(v, 2));
        v = _mm256_max_epu8(v, _mm256_srli_si256(v, 1));
        return {static_cast<unsigned>(_mm256_cvtsi256_si32(v)) & 0xFFu,
                static_cast<unsigned>(_mm_cvtsi128_si32(_mm256_extracti128_si256(v, 1))) & 0xFFu};
    }

    static std::int32_t largest(Lanes v)
    {
        __m128i m = _mm_max_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
        m = _mm_max_epi32(m, _mm_shuffle_epi32(m, 0x4E));
        m = _mm_max_epi32(m, _mm_shuffle_epi32(m, 0xB1));
        return _mm_cvtsi128_si32(m);
    }
};

} // namespace

std::int32_t bestScoreWide(const TTermWordTables& tables, std::span<const std::string_view> words)
{
    return bestScoreWith<WideVectors>(tables, words);
}

std::int32_t scoreCeilingWide(const TTermWordTables& tables, const unsigned char* slot, std::size_t length)
{
    return scoreCeilingWith<WideVectors>(tables, slot, length);
}

} // namespace brindle::termword

#else

namespace brindle::termword {

std::int32_t bestScoreWide(const TTermWordTables& tables, std::span<const std::string_view> words)
{
    return bestScoreNarrow(tables, words);
}

std::int32_t scoreCeilingWide(const TTermWordTables& tables, const unsigned char* slot, std::size_t length)
{
    return scoreCeilingNarrow(tables, slot, length);
}

} // namespace brindle::termword

#endif
