// SPDX-License-Identifier: GPL-3.0-or-later
// TTermWordScorer's loops on 512-bit vectors with mask registers. This file alone is compiled
// for processors that have them (see CMakeLists.txt); it runs only where the processor says so.
#include "scoring/TermWordTables.h"

#if defined(__AVX512F__) && defined(__AVX512BW__)
// GCC 12's 512-bit intrinsics start some results from a self-initialised "undefined" vector,
// which its own flow analysis then reports as possibly uninitialised.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
#include <immintrin.h>

#include "scoring/TermWordLoops.h"

namespace brindle::termword {
namespace {

struct WidestVectors
{
    static constexpr std::ptrdiff_t kLanes = 16;
    using Lanes = __m512i;

    static Lanes zero() { return _mm512_setzero_si512(); }
    static Lanes splat(std::int32_t value) { return _mm512_set1_epi32(value); }
    static Lanes splatByte(unsigned char byte) { return _mm512_set1_epi8(static_cast<char>(byte)); }
    static Lanes load(const void* at) { return _mm512_loadu_si512(at); }
    static __mmask16 equal(Lanes a, Lanes b) { return _mm512_cmpeq_epi32_mask(a, b); }
    static __mmask16 either(__mmask16 a, __mmask16 b) { return static_cast<__mmask16>(a | b); }
    static Lanes addWhere(Lanes sums, __mmask16 where, Lanes weight)
    {
        return _mm512_mask_add_epi32(sums, where, sums, weight);
    }

    static Lanes keepLarger(Lanes best, Lanes sums, std::size_t validLanes)
    {
        const auto valid = static_cast<__mmask16>((1u << validLanes) - 1u);
        return _mm512_mask_max_epi32(best, valid, best, sums);
    }

    static std::int32_t largest(Lanes v)
    {
        v = _mm512_max_epi32(v, _mm512_shuffle_i32x4(v, v, 0x4E));
        v = _mm512_max_epi32(v, _mm512_shuffle_i32x4(v, v, 0xB1));
        v = _mm512_max_epi32(v, _mm512_shuffle_epi32(v, _MM_PERM_BADC));
        v = _mm512_max_epi32(v, _mm512_shuffle_epi32(v, _MM_PERM_CDAB));
        return _mm_cvtsi128_si32(_mm512_castsi512_si128(v));
    }
};

} // namespace

std::int32_t bestScoreWidest(const TTermWordTables& tables, std::span<const std::string_view> words)
{
    return bestScoreWith<WidestVectors>(tables, words);
}

} // namespace brindle::termword

#else

namespace brindle::termword {

std::int32_t bestScoreWidest(const TTermWordTables& tables, std::span<const std::string_view> words)
{
    return bestScoreWide(tables, words);
}

} // namespace brindle::termword

#endif
