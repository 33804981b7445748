// TTermWordScorer's loops on 256-bit vectors. This file alone is compiled for processors that
// have them (see CMakeLists.txt); it runs only where the processor says so.
#include "scoring/TermWordTables.h"

#if defined(__AVX2__)
#include <immintrin.h>

#include "scoring/TermWordLoops.h"

namespace brindle::termword {
namespace {

// A window of 8 * Registers lanes of row sums.
template <std::size_t Registers>
struct WideWindow
{
    static constexpr std::size_t kLanes = 8 * Registers;

    __m256i part[Registers];

    WideWindow()
    {
        for (__m256i& p : part)
            p = _mm256_setzero_si256();
    }

    static __m256i load(const TTermWordTables::Lanes& lanes, std::size_t p)
    {
        return _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes.data() + 8 * p));
    }

    void addMasked(const TTermWordTables::Lanes& lanes, std::int32_t value)
    {
        const __m256i broadcast = _mm256_set1_epi32(value);
        for (std::size_t p = 0; p < Registers; ++p)
            part[p] = _mm256_add_epi32(part[p], _mm256_and_si256(load(lanes, p), broadcast));
    }

    void addLanes(const TTermWordTables::Lanes& lanes)
    {
        for (std::size_t p = 0; p < Registers; ++p)
            part[p] = _mm256_add_epi32(part[p], load(lanes, p));
    }

    void addExcept(const TTermWordTables::Lanes& lanes, const TTermWordTables::Lanes& except,
                   const TTermWordTables::Lanes& keep)
    {
        for (std::size_t p = 0; p < Registers; ++p) {
            const __m256i value = _mm256_and_si256(_mm256_andnot_si256(load(except, p), load(lanes, p)), load(keep, p));
            part[p] = _mm256_add_epi32(part[p], value);
        }
    }

    std::int32_t topLane() const { return _mm256_extract_epi32(part[Registers - 1], 7); }

    // Every lane moves up by one; the top lane leaves, lane 0 starts at zero.
    void moveOn()
    {
        const __m256i upByOne = _mm256_setr_epi32(7, 0, 1, 2, 3, 4, 5, 6);
        __m256i carried = _mm256_setzero_si256();
        for (std::size_t p = 0; p < Registers; ++p) {
            const __m256i rotated = _mm256_permutevar8x32_epi32(part[p], upByOne);
            part[p] = _mm256_blend_epi32(rotated, carried, 0x01);
            carried = rotated;
        }
    }

    std::int32_t largest(std::size_t fromLane) const
    {
        alignas(32) std::int32_t lanes[kLanes];
        for (std::size_t p = 0; p < Registers; ++p)
            _mm256_store_si256(reinterpret_cast<__m256i*>(lanes + 8 * p), part[p]);
        std::int32_t best = lanes[fromLane];
        for (std::size_t k = fromLane + 1; k < kLanes; ++k)
            best = larger(best, lanes[k]);
        return best;
    }
};

} // namespace

std::int32_t doScoreWide(const TTermWordTables& tables, std::string_view word)
{
    return doScoreWith<WideWindow<1>, WideWindow<2>>(tables, word);
}

} // namespace brindle::termword

#else

namespace brindle::termword {

std::int32_t doScoreWide(const TTermWordTables& tables, std::string_view word)
{
    return doScoreNarrow(tables, word);
}

} // namespace brindle::termword

#endif
