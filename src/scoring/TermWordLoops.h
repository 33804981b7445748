#pragma once

// The scoring loops of TTermWordScorer, written once for any window of row sums. Each vector
// width has its own source file, compiled for its own instruction set; everything here sits in
// an unnamed namespace so that no copy built for wider vectors can stand in for another.

#include <cstdint>
#include <string_view>

#include "scoring/TermWordTables.h"

namespace brindle::termword {
namespace {

constexpr std::int32_t kWholePoint = 1000000;

inline std::int32_t larger(std::int32_t a, std::int32_t b)
{
    return a < b ? b : a;
}

// The term is S and the word L. At byte j, lane k holds row q = (|L| - 1 - j) + k - 1 counted
// from the last row down: the byte's pairs with term positions i land in lanes i + 1 (own row)
// and i (next row). Lane 0 after the last byte is the row after the last one, which does not
// exist.
template <class Window>
std::int32_t scoreTermShorter(const TTermWordTables& t, std::string_view word)
{
    Window window;
    std::int32_t best = 0;
    for (std::size_t j = 0;; ++j) {
        const std::uint8_t byteClass = t.byteClass[static_cast<unsigned char>(word[j])];
        // TTermWordTables::columnWeight, spelled out: no inline function shared with the other
        // vector width may be called from here.
        const std::int32_t weight = j < t.leadWeights.size() ? t.leadWeights[j] : t.tailWeight;
        window.addMasked(t.ownRow[byteClass], 2 * weight);
        window.addMasked(t.nextRow[byteClass], weight);
        if (j + 1 == word.size())
            break;
        best = larger(best, window.topLane());
        window.moveOn();
    }
    return larger(best, window.largest(1)) / kWholePoint;
}

// The word is S and the term L. At word byte i, lane k holds row r = (|S| - 1 - i) + k: the
// byte's pairs with term positions j land in lanes j (own row) and j + 1 (next row), where a
// column the previous byte matched stays as it is. The first byte's pair with the last term
// position would reach the row after the last one, which does not exist.
template <class Window>
std::int32_t scoreWordShorter(const TTermWordTables& t, std::string_view word)
{
    Window window;
    std::int32_t best = 0;
    std::uint8_t previousClass = 0;
    for (std::size_t i = 0;; ++i) {
        const std::uint8_t byteClass = t.byteClass[static_cast<unsigned char>(word[i])];
        window.addLanes(t.ownRowWeights[byteClass]);
        window.addExcept(t.nextRowWeights[byteClass], t.nextRowMatches[previousClass],
                         i == 0 ? t.beyondLastRow : t.allLanes);
        previousClass = byteClass;
        if (i + 1 == word.size())
            break;
        best = larger(best, window.topLane());
        window.moveOn();
    }
    return larger(best, window.largest(0)) / kWholePoint;
}

// The window needs a lane for every term position and one more; a short term word makes do
// with the smaller window.
template <class Small, class Large>
std::int32_t doScoreWith(const TTermWordTables& t, std::string_view word)
{
    // The shorter text slides over the longer one; of two equally long texts the term slides.
    const bool wordShorter = word.size() < t.length;
    if (t.length < Small::kLanes)
        return wordShorter ? scoreWordShorter<Small>(t, word) : scoreTermShorter<Small>(t, word);
    return wordShorter ? scoreWordShorter<Large>(t, word) : scoreTermShorter<Large>(t, word);
}

} // namespace
} // namespace brindle::termword
