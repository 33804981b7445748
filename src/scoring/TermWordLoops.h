// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The scoring loops of TTermWordScorer, written once for any vector of 32-bit lanes. Each
// vector width has its own source file, compiled for its own instruction set; everything here
// sits in an unnamed namespace so that no copy built for wider vectors can stand in for another.
//
// Lane k of a vector holds the weighted score of row first + k, in millionths. A row is scored
// column by column as [matches in this row] + [matches in this row or the row before], each
// term counting the column's weight; the vector of rows is built from compares of one byte of
// the word, broadcast, against the term loaded at the offset that puts each row's partner in
// its lane. No branch depends on the bytes and nothing is stored.

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "scoring/TermWordTables.h"

namespace brindle::termword {
namespace {

// A broadcast word byte for a position outside the word: equal to no lane of the term tables.
constexpr std::uint32_t kWordPadding = 0x00000200;

// Adds the rows' values of word column c: row r pairs it with S[c - r + s - 1], held at
// reversed[r - c], and the row before with reversed[r - 1 - c].
template <class V>
typename V::Lanes addWordColumn(typename V::Lanes sums, const std::uint32_t* reversed, std::ptrdiff_t first,
                                std::ptrdiff_t c, unsigned char byte, typename V::Lanes weight)
{
    const auto splat = V::splatByte(byte);
    const auto now = V::equal(splat, V::load(reversed + (first - c)));
    const auto before = V::equal(splat, V::load(reversed + (first - c - 1)));
    sums = V::addWhere(sums, now, weight);
    return V::addWhere(sums, V::either(now, before), weight);
}

// The term is S (length s), the word L (length l); row r puts S[i] over L[i + r - (s - 1)].
// Rows first to first + lanes - 1 reach columns first - s to first + lanes - 1 only.
template <class V>
void scoreTermShorter(const TTermWordTables& t, std::string_view word, typename V::Lanes& best)
{
    const auto s = static_cast<std::ptrdiff_t>(t.length);
    const auto l = static_cast<std::ptrdiff_t>(word.size());
    const std::ptrdiff_t rows = s + l - 1;
    const std::uint32_t* reversed = t.reversed.data() + TTermWordTables::kReversedBefore;
    const auto* bytes = reinterpret_cast<const unsigned char*>(word.data());
    constexpr auto kLead = static_cast<std::ptrdiff_t>(TTermWordTables::kLeadColumns);
    const auto tailWeight = V::splat(t.tailWeight);
    for (std::ptrdiff_t first = 0; first < rows; first += V::kLanes) {
        auto sums = V::zero();
        const std::ptrdiff_t begin = std::max<std::ptrdiff_t>(0, first - s);
        const std::ptrdiff_t end = std::min(l, first + V::kLanes);
        std::ptrdiff_t c = begin;
        for (; c < std::min(end, kLead); ++c)
            sums = addWordColumn<V>(sums, reversed, first, c, bytes[c],
                                    V::splat(t.leadWeights[static_cast<std::size_t>(c)]));
        for (; c < end; ++c)
            sums = addWordColumn<V>(sums, reversed, first, c, bytes[c], tailWeight);
        best = V::keepLarger(best, sums, static_cast<std::size_t>(std::min<std::ptrdiff_t>(V::kLanes, rows - first)));
    }
}

// The word is S (length s), the term L (length l); row r pairs S[i] with term column
// j = i + r - (s - 1), and the row before pairs S[i + 1] with that same column. i = -1 stands
// for the column left of S that only the row before reaches.
template <class V>
void scoreWordShorter(const TTermWordTables& t, std::string_view word, typename V::Lanes& best)
{
    const auto s = static_cast<std::ptrdiff_t>(word.size());
    const auto l = static_cast<std::ptrdiff_t>(t.length);
    const std::ptrdiff_t rows = s + l - 1;
    const std::uint32_t* forward = t.forward.data() + TTermWordTables::kForwardBefore;
    const std::int32_t* weights = t.forwardWeights.data() + TTermWordTables::kForwardBefore;
    const auto padding = V::splat(static_cast<std::int32_t>(kWordPadding));
    for (std::ptrdiff_t first = 0; first < rows; first += V::kLanes) {
        auto sums = V::zero();
        auto byte = padding;
        for (std::ptrdiff_t i = -1; i < s; ++i) {
            const auto next
                = i + 1 < s ? V::splatByte(static_cast<unsigned char>(word[static_cast<std::size_t>(i + 1)])) : padding;
            const std::ptrdiff_t j = first + i - (s - 1);
            const auto column = V::load(forward + j);
            const auto weight = V::load(weights + j);
            const auto now = V::equal(byte, column);
            sums = V::addWhere(sums, now, weight);
            sums = V::addWhere(sums, V::either(now, V::equal(next, column)), weight);
            byte = next;
        }
        best = V::keepLarger(best, sums, static_cast<std::size_t>(std::min<std::ptrdiff_t>(V::kLanes, rows - first)));
    }
}

// The best row of the term word against any of the words, in whole points: the best row
// truncated is the best truncated row. The rows stay in vectors until the last word is done.
template <class V>
std::int32_t bestScoreWith(const TTermWordTables& t, std::span<const std::string_view> words)
{
    auto best = V::zero();
    for (const std::string_view word : words) {
        // The shorter text slides over the longer one; of two equally long texts the term slides.
        if (word.size() < t.length)
            scoreWordShorter<V>(t, word, best);
        else
            scoreTermShorter<V>(t, word, best);
    }
    return V::largest(best) / TTermWordTables::kWholePoint;
}

// A number doScore(term, w) never exceeds for any word w of the text, from how many byte pairs
// coincide at each offset (word position minus term position). An alignment at offset d marks
// the n(d) columns where it pairs equal bytes, and the alignment before it lies at offset d - 1
// or d + 1. A row is worth the weight of its own marks plus that of its marks and the previous
// row's together, so at most W(n(d)) + W(n(d) + n(d -+ 1)), W(k) being the weight of the first
// k columns (weights never grow to the right). Counting over the whole text instead of each
// word only adds pairs: the pairs of a word at one offset all lie at one offset of the text.
// Lane k of the counts is offset k - (length - 1), so lanes past the text count nothing.
// A term of s bytes: s is fixed so that the loop over the term's bytes unrolls.
template <class V, std::size_t s>
std::int32_t scoreCeilingOfLength(const TTermWordTables& t, const unsigned char* slot, std::size_t length)
{
    constexpr std::size_t kBytes = sizeof(typename V::Lanes);
    constexpr std::size_t kMaxText = TTermWordTables::kMaxCeilingText;
    const std::size_t offsets = length + s - 1;
    if (offsets > kMaxText)
        return -1;
    const std::size_t vectors = (offsets + kBytes - 1) / kBytes;

    // The slot's bytes around the text are no term byte, so loads past the text count nothing.
    const unsigned char* first = slot + TTermWordTables::kCeilingBefore - (s - 1);
    const auto countOffsets = [&](std::size_t v) {
        auto counts = V::zero();
        for (std::size_t j = 0; j < s; ++j)
            counts = V::countEqualBytes(counts, V::load(first + j + v * kBytes), V::splatByte(t.termBytes[j]));
        return counts;
    };
    // A short text's offsets fit one vector, with nothing after it.
    auto counts = countOffsets(0);
    auto most = counts;
    auto mostNeighbours = V::zero();
    for (std::size_t v = 1; v < vectors; ++v) {
        const auto next = countOffsets(v);
        mostNeighbours = V::largerBytes(mostNeighbours, V::addBytes(counts, V::nextBytes(counts, next)));
        most = V::largerBytes(most, next);
        counts = next;
    }
    mostNeighbours = V::largerBytes(mostNeighbours, V::addBytes(counts, V::nextBytes(counts, V::zero())));
    const auto [single, pair] = V::largestBytes(most, mostNeighbours);
    return t.ceilingPoints[single][pair];
}

template <class V, std::size_t... lengthsLessOne>
constexpr auto scoreCeilingsByLength(std::index_sequence<lengthsLessOne...>)
{
    return std::array{&scoreCeilingOfLength<V, lengthsLessOne + 1>...};
}

template <class V>
std::int32_t scoreCeilingWith(const TTermWordTables& t, const unsigned char* slot, std::size_t length)
{
    static constexpr auto kByLength
        = scoreCeilingsByLength<V>(std::make_index_sequence<TTermWordTables::kMaxTermWord>{});
    return kByLength[t.length - 1](t, slot, length);
}

} // namespace
} // namespace brindle::termword
