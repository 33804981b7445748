// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace brindle {

// The letters of a rated text that made its soft score against a search term, found by the
// scorer's own procedure: the texts trimmed, compared whole or word by word. A pair of texts
// scores by its best alignment, whose row holds a value where the alignment matched and, at
// half, where the alignment before it did; those cells are the marked letters. Word by word,
// each term word adds the best pair score met so far, so the letters of that pair are marked
// for it. A text that scores 0 has no marked letter.
struct TMatchedLetters
{
    std::int32_t score = 0; // the raw score, as TSoftScoreRedux::score gives it
    std::vector<bool> marked; // one per byte of the rated text as given, untrimmed
};

TMatchedLetters matchedLetters(std::string_view term, std::string_view text, bool decayColumnWeights,
                               bool compareWordByWord);

} // namespace brindle
