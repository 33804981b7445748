// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoring/MatchedLetters.h"

#include "common/CheckedMath.h"
#include "common/TextHelpers.h"
#include "scoring/SoftScoreKernel.h"

namespace brindle {

namespace {

// Both views must point into the same buffer. The difference is part's byte offset in whole, which
// maps marks back onto the untrimmed text.
std::size_t offsetIn(std::string_view whole, std::string_view part)
{
    return static_cast<std::size_t>(part.data() - whole.data());
}

} // namespace

TMatchedLetters matchedLetters(std::string_view term, std::string_view text, bool decayColumnWeights,
                               bool compareWordByWord)
{
    TMatchedLetters result;
    result.marked.assign(text.size(), false);
    const std::string_view a = TrimView(term);
    const std::string_view b = TrimView(text);
    // A text that is empty after trimming gives score 0 and all marks false, one per byte of the
    // untrimmed text.
    if (a.empty() || b.empty())
        return result;
    if (!compareWordByWord) {
        result.score = softscore::doScoreMarking(a, b, decayColumnWeights, offsetIn(text, b), result.marked);
        return result;
    }
    std::vector<std::string_view> textWords;
    // The text words are collected once so that each term word is compared with all of them.
    forEachWord(b, ' ', [&](std::string_view word) { textWords.push_back(word); });
    // The best pair so far and its marks, which every later term word that finds no better pair
    // adds again.
    std::int32_t best = 0;
    std::vector<bool> bestMarks(text.size(), false);
    std::vector<bool> pairMarks(text.size(), false);
    forEachWord(a, ' ', [&](std::string_view termWord) {
        for (const std::string_view textWord : textWords) {
            pairMarks.assign(text.size(), false);
            const std::int32_t pair = softscore::doScoreMarking(termWord, textWord, decayColumnWeights,
                                                                offsetIn(text, textWord), pairMarks);
            // The test is strictly greater, so on a tie the earlier pair keeps best and its marks.
            // After the swap, pairMarks holds the old marks until the next assign resets it.
            if (pair > best) {
                best = pair;
                bestMarks.swap(pairMarks);
            }
        }
        result.score = checkedAdd(result.score, best);
        for (std::size_t k = 0; k < bestMarks.size(); ++k)
            if (bestMarks[k])
                result.marked[k] = true;
    });
    return result;
}

} // namespace brindle
