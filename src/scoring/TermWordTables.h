#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace brindle {

// What a TTermWordScorer knows of its term word, laid out for vector loads. Lanes are row
// sums in millionths of a point, sixteen of them.
struct TTermWordTables
{
    static constexpr std::size_t kLanes = 16;
    static constexpr std::size_t kMaxTermWord = kLanes - 1;
    static constexpr std::size_t kClasses = kMaxTermWord + 1;
    using Lanes = std::array<std::int32_t, kLanes>;

    std::int32_t columnWeight(std::size_t column) const
    {
        return column < leadWeights.size() ? leadWeights[column] : tailWeight;
    }

    std::size_t length = 0;
    std::array<std::int32_t, 7> leadWeights{}; // millionths, columns 0 to 6
    std::int32_t tailWeight = 0; // millionths, every later column
    // The term's bytes are numbered 1, 2, ... in order of first appearance; 0 is any other byte.
    std::array<std::uint8_t, 256> byteClass{};
    // By byte class, when the term is the shorter text (lane = row offset + 1 for the pair's
    // own row, row offset for the next row):
    alignas(32) std::array<Lanes, kClasses> ownRow{}; // -1 at lane i + 1 where term[i] is the byte
    alignas(32) std::array<Lanes, kClasses> nextRow{}; // -1 at lane i where it is, and term[i - 1] is not
    // By byte class, when the word is the shorter text (lane = term position j, or j + 1 for
    // the next row), the weight of term column j where term[j] is the byte:
    alignas(32) std::array<Lanes, kClasses> ownRowWeights{}; // twice the weight at lane j
    alignas(32) std::array<Lanes, kClasses> nextRowWeights{}; // the weight at lane j + 1
    alignas(32) std::array<Lanes, kClasses> nextRowMatches{}; // -1 at lane j + 1
    alignas(32) Lanes beyondLastRow{}; // -1 but at the lane of the row after the last one
    alignas(32) Lanes allLanes{}; // -1 everywhere
};

namespace termword {

// doScore(term word, word) in whole points, with 128-bit vectors (every x86-64 processor) or
// 256-bit ones (where the processor has them; see wideVectorsAvailable).
std::int32_t doScoreNarrow(const TTermWordTables& tables, std::string_view word);
std::int32_t doScoreWide(const TTermWordTables& tables, std::string_view word);

bool narrowVectorsAvailable();
bool wideVectorsAvailable();

} // namespace termword

} // namespace brindle
