// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace brindle {

// How one alignment row is scored, reduced to counts.
//
// Number the alignments of the shorter text S over the longer text L by the offset d at which
// S[i] lies over L[i + d], d running from -(|S| - 1) to |L| - 1, and let M_d be the set of L
// columns where the characters coincide. When alignment d is scored only its own marks (2) and
// those of alignment d - 1 (aged to 1) are left, so column c is worth
//     v(c) = [c in M_d] + [c in M_d or M_(d-1)].
// Both sets meet only where S has a doubled character that L repeats, so the plain row score is
//     T = 2 |M_d| - |repeats of M_d| + |M_(d-1)|,
// where "repeats" are the matches at an S position i with S[i] = S[i + 1].
//
// Decaying weights are 1, 0.9, ..., 0.9^6 for columns 0 to 6 and exactly 0.5 from column 7 on,
// so the weighted sum is T / 2 plus X, what columns 0 to 6 weigh above one half. Counting X in
// halves, rounded down, as g = floor(2 X), the row's whole-number score is floor((T + g) / 2):
// the fraction dropped from 2 X is below one, so it never carries T + g past the next even
// number. g is at most 6, and it is 0 for every alignment with d >= 5, whose columns 4 to 6
// weigh less than one half together. Truncating the exact decimal sum equals truncating the
// extended-precision sum the weights describe: the exact sum is a whole number only when no
// weight 0.9^1..0.9^6 takes part (their millionths cannot add up to a multiple of 500000), and
// otherwise it stays at least 69 millionths away from every whole number, far beyond the
// rounding error of any realistic row. The tests check this over every value pattern of
// columns 0 to 6.
namespace softscore {

inline constexpr int kWeightedColumns = 7;
// Alignments at offsets above this have no weight to spare in columns 0 to 6.
inline constexpr int kLastWeightedOffset = 4;

// g for a row whose columns below 7 are set in leadMatches (M_d) and leadPreviousMatches
// (M_(d-1)), bit c for column c.
unsigned leadHalves(unsigned leadMatches, unsigned leadPreviousMatches);

// The score of two trimmed texts alignment by alignment, at O(|S|) work per alignment, for
// texts of any length and any bytes. The fast kernel falls back to it.
std::int32_t doScoreGeneral(std::string_view a, std::string_view b, bool decayColumnWeights);

// doScoreGeneral, marking the bytes of b that hold a cell of the best alignment's row (the first
// row of the best score) with a value: matched in that alignment, or in the one before it. Byte k
// of b is marked at marked[markOffset + k]. Nothing is marked when the score is 0.
std::int32_t doScoreMarking(std::string_view a, std::string_view b, bool decayColumnWeights, std::size_t markOffset,
                            std::vector<bool>& marked);

} // namespace softscore

// A trimmed text made ready once for many comparisons: a copy with zero bytes around it, so
// that vector loads past either end read zeros, and the facts the fast path checks.
struct TPreparedText
{
    std::string_view text;
    const unsigned char* padded = nullptr; // the bytes of text
    std::uint64_t repeats = 0; // bit i: text[i] == text[i + 1]; only for texts of up to 64 bytes
    bool hasZeroByte = false;
    bool leadHasZeroByte = false; // among the first seven bytes
};

// Holds the padded copies of prepared texts. Preparing again reuses the memory and invalidates
// the texts prepared before.
class TPreparedTexts
{
public:
    // Prepares each of the texts; the views must outlive the prepared texts.
    void prepare(std::span<const std::string_view> texts);
    void prepare(std::string_view text) { prepare(std::span<const std::string_view>(&text, 1)); }

    const std::vector<TPreparedText>& texts() const { return m_prepared; }

private:
    std::vector<unsigned char> m_bytes;
    std::vector<TPreparedText> m_prepared;
};

// The soft score of two trimmed texts, identical to the full match-marker procedure but
// computed from per-alignment match counts: a shorter text of up to 64 bytes is compared
// with 16 alignments at a time by byte-vector compares, anything else goes the general way.
// Its scratch grows and is reused, so each thread needs its own instance.
class TSoftScoreKernel
{
public:
    std::int32_t doScore(const TPreparedText& a, const TPreparedText& b, bool decayColumnWeights) const;
    std::int32_t doScore(std::string_view a, std::string_view b, bool decayColumnWeights);

private:
    TPreparedTexts m_scratch;
};

} // namespace brindle
