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

} // namespace brindle::literal
