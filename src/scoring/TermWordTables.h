// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace brindle {

// What a TTermWordScorer knows of its term word, laid out for vector loads at any offset. Each
// term byte is held in a 32-bit lane four times over, as a byte broadcast to a whole vector
// reads in every lane; the lanes around the term hold kTermPadding, which no such lane equals.
struct TTermWordTables
{
    static constexpr std::size_t kMaxTermWord = 15;
    // Column weights in millionths: 1, 0.9, ..., 0.9^6, then 0.5 from the eighth column on;
    // every column weighs one point when the weights do not decay.
    static constexpr std::size_t kLeadColumns = 7;
    static constexpr std::int32_t kWholePoint = 1000000;
    static constexpr std::uint32_t kTermPadding = 0x00000100;

    static constexpr std::size_t kForwardBefore = 16;
    static constexpr std::size_t kReversedBefore = 32;

    std::int32_t columnWeight(std::size_t column) const
    {
        return column < leadWeights.size() ? leadWeights[column] : tailWeight;
    }

    std::size_t length = 0;
    std::array<std::int32_t, kLeadColumns> leadWeights{};
    std::int32_t tailWeight = 0;
    // forward[kForwardBefore + j] holds term[j]; forwardWeights at the same place the weight of
    // term column j (0 before the term).
    alignas(64) std::array<std::uint32_t, 64> forward{};
    alignas(64) std::array<std::int32_t, 64> forwardWeights{};
    // reversed[kReversedBefore + k] holds term[length - 1 - k].
    alignas(64) std::array<std::uint32_t, 96> reversed{};
    // For the score ceiling: texts of up to kMaxCeilingText + 1 - length bytes, laid out in a
    // slot of kCeilingSlot bytes from kCeilingBefore on amid a byte that no term word holds;
    // such a byte of this term word; the term's bytes; and, for the most pairs at one offset
    // (single) and at two neighbouring ones (pair), the whole points of W(single) + W(pair),
    // W(k) being the weight of the first k columns.
    static constexpr std::size_t kMaxCeilingText = 64;
    static constexpr std::size_t kCeilingBefore = 16;
    static constexpr std::size_t kCeilingSlot = 96;
    unsigned char absentByte = 0;
    std::array<unsigned char, kMaxTermWord> termBytes{};
    std::array<std::array<std::uint8_t, 2 * kMaxTermWord + 1>, kMaxTermWord + 1> ceilingPoints{};
};

namespace termword {

using TBestScore = std::int32_t (*)(const TTermWordTables&, std::span<const std::string_view>);
using TScoreCeiling = std::int32_t (*)(const TTermWordTables&, const unsigned char* slot, std::size_t length);

// The largest doScore(term word, word) over the words (trimmed, non-empty; 0 for none), with
// vectors of 128 bits (every x86-64 processor), 256 bits or 512 bits (where the processor has
// them; see the availability checks).
std::int32_t bestScoreNarrow(const TTermWordTables& tables, std::span<const std::string_view> words);
std::int32_t bestScoreWide(const TTermWordTables& tables, std::span<const std::string_view> words);
std::int32_t bestScoreWidest(const TTermWordTables& tables, std::span<const std::string_view> words);

// The ceiling TTermWordScorer::scoreCeiling describes, of the text of the given length laid out
// in a slot (kCeilingSlot bytes); -1 for a text too long to be bounded.
std::int32_t scoreCeilingNarrow(const TTermWordTables& tables, const unsigned char* slot, std::size_t length);
std::int32_t scoreCeilingWide(const TTermWordTables& tables, const unsigned char* slot, std::size_t length);

bool narrowVectorsAvailable();
bool wideVectorsAvailable();
bool widestVectorsAvailable();

// Vector widths in bits: 128, 256 and 512. Whether this build and processor run the width.
bool vectorWidthAvailable(unsigned bits);

// The loops of the given width, which must be available (512-bit vectors bound the score
// with the 256-bit loops).
TBestScore bestScoreFor(unsigned bits);
TScoreCeiling scoreCeilingFor(unsigned bits);

// The width BRINDLE_SIMD's value names: "128", "256" or "512", or the widest available for
// none (null or empty). Raises an EBrindleError for any other value and for a width this
// build and processor lack.
unsigned vectorWidthNamed(const char* name);

// The width the scorers use: the one forced by forceVectorWidth, else the one the environment
// variable BRINDLE_SIMD names (128, 256 or 512), else the widest available. Raises an
// EBrindleError when BRINDLE_SIMD names no width or one this processor lacks: a measurement
// asked for one path must not silently measure another.
unsigned chosenVectorWidth();

// Makes every scorer prepared from now on use the given available width; 0 returns the choice
// to the environment and the processor. For tests and benchmarks that compare the paths.
void forceVectorWidth(unsigned bits);

} // namespace termword

} // namespace brindle
