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
};

namespace termword {

// The largest doScore(term word, word) over the words (trimmed, non-empty; 0 for none), with
// vectors of 128 bits (every x86-64 processor), 256 bits or 512 bits (where the processor has
// them; see the availability checks).
std::int32_t bestScoreNarrow(const TTermWordTables& tables, std::span<const std::string_view> words);
std::int32_t bestScoreWide(const TTermWordTables& tables, std::span<const std::string_view> words);
std::int32_t bestScoreWidest(const TTermWordTables& tables, std::span<const std::string_view> words);

bool narrowVectorsAvailable();
bool wideVectorsAvailable();
bool widestVectorsAvailable();

} // namespace termword

} // namespace brindle
