#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace brindle {

// doScore of one search-term word against many other words, with everything that depends on
// the term word worked out once. A search compares every word of every tag with the term's
// words, so this is where it spends its time.
//
// A row's score is a sum over matching character pairs: when S[i] == L[j] in alignment d
// (d = j - i), column j is worth 2 in row d, and 1 in row d + 1 unless S[i - 1] == L[j] makes it
// worth 2 there already. Each pair adds its column's weight, in exact millionths, to its rows;
// the best row is truncated to whole points at the end. Truncating the exact sum equals
// truncating the extended-precision sum (see SoftScoreKernel.h), so the results are those of
// the full procedure.
//
// The other word is read one byte at a time. The row sums the byte can still reach sit in a
// window of sixteen lanes, which moves on by one row per byte; a lane leaving the window holds
// a finished row. For every byte, a table row per rule says which term positions it matches
// and is added to the window as a whole: no branch depends on the bytes, and nothing goes
// through memory but the tables.
class TTermWordScorer
{
public:
    static constexpr std::size_t kMaxTermWord = 15;

    // Whether a term word can be prepared: 1 to kMaxTermWord bytes, on a processor with the
    // vector instructions this needs.
    static bool fits(std::string_view termWord);

    void prepare(std::string_view termWord, bool decayColumnWeights);

    // doScore(term word, word) for a trimmed, non-empty word of any length.
    std::int32_t doScore(std::string_view word) const;

    static constexpr std::size_t kLanes = 16;
    using Lanes = std::array<std::int32_t, kLanes>;

private:
    template <std::size_t Groups>
    std::int32_t scoreTermShorter(std::string_view word) const;
    template <std::size_t Groups>
    std::int32_t scoreWordShorter(std::string_view word) const;

    std::int32_t columnWeight(std::size_t column) const
    {
        return column < m_leadWeights.size() ? m_leadWeights[column] : m_tailWeight;
    }

    static constexpr std::size_t kClasses = kMaxTermWord + 1;

    std::size_t m_length = 0;
    std::array<std::int32_t, 7> m_leadWeights{}; // millionths, columns 0 to 6
    std::int32_t m_tailWeight = 0; // millionths, every later column
    // The term's bytes are numbered 1, 2, ... in order of first appearance; 0 is any other byte.
    std::array<std::uint8_t, 256> m_byteClass{};
    // By byte class, when the term is the shorter text (lane = row offset + 1 for the pair's
    // own row, row offset for the next row):
    alignas(16) std::array<Lanes, kClasses> m_ownRow{}; // -1 at lane i + 1 where term[i] is the byte
    alignas(16) std::array<Lanes, kClasses> m_nextRow{}; // -1 at lane i where it is, and term[i - 1] is not
    // By byte class, when the word is the shorter text (lane = term position j, or j + 1 for
    // the next row), the weight of term column j where term[j] is the byte:
    alignas(16) std::array<Lanes, kClasses> m_ownRowWeights{}; // twice the weight at lane j
    alignas(16) std::array<Lanes, kClasses> m_nextRowWeights{}; // the weight at lane j + 1
    alignas(16) std::array<Lanes, kClasses> m_nextRowMatches{}; // -1 at lane j + 1
    alignas(16) Lanes m_beyondLastRow{}; // -1 but at the lane of the row after the last one
};

} // namespace brindle
