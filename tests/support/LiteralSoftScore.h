// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brindle::literal {

// The soft scorer written out step by step as its procedure is described, with nothing
// shortened: the whole match-marker table, marks written by runs, each column's value taken
// over all rows so far, every row aged after every comparison, weights in extended
// precision. Slow, and deliberately independent of the library: the oracle for its tests.

std::string_view trim(std::string_view text);

// Split(text, ' ', keepEmpty false).
std::vector<std::string_view> words(std::string_view text);

std::int32_t doScore(std::string_view a, std::string_view b, bool decayColumnWeights);

struct Result
{
    std::int32_t score = 0;
    std::int32_t pctMaxScore = 0;

    bool operator==(const Result&) const = default;
};

Result score(std::string_view a, std::string_view b, bool decayColumnWeights, bool compareWordByWord);

// The letters of b (one flag per byte of b as given) behind the cells that made the score of the
// score operation: for a pair of texts, the cells with a value in the first row of the highest
// score, each at its column of L, or, when b is the shorter text S, at the byte of S that the
// row's alignment (a cell of 2) or the one before it (a cell of 1) laid on that column; word by
// word, for each word of a, the letters of the pair whose score the total took for it.
std::vector<bool> scoredLetters(std::string_view a, std::string_view b, bool decayColumnWeights,
                                bool compareWordByWord);

} // namespace brindle::literal
