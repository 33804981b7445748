// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

#include "scoring/TermWordTables.h"

namespace brindle {

// doScore of one search-term word against many other words, with everything that depends on
// the term word worked out once. A search compares every word of every tag with the term's
// words, so this is where it spends its time.
//
// Every row (alignment) is scored at once, a vector lane per row: a column is worth
// [matches in this row] + [matches in this row or the row before], each counting the column's
// weight in exact millionths, and the best row is truncated to whole points at the end.
// Truncating the exact sum equals truncating the extended-precision sum (see
// SoftScoreKernel.h), and truncating the best row equals taking the best truncated row, so
// the results are those of the full procedure. The work per pair is the word's length times
// the number of vectors the rows fill; the word is never copied.
class TTermWordScorer
{
public:
    static constexpr std::size_t kMaxTermWord = TTermWordTables::kMaxTermWord;

    // Whether a term word can be prepared: 1 to kMaxTermWord bytes, on a processor with the
    // vector instructions this needs.
    static bool fits(std::string_view termWord);

    void prepare(std::string_view termWord, bool decayColumnWeights);

    // doScore(term word, word) for a trimmed, non-empty word of any length.
    std::int32_t doScore(std::string_view word) const { return m_bestScore(m_tables, {&word, 1}); }

    // The largest doScore(term word, word) over the words, 0 for none.
    std::int32_t bestScore(std::span<const std::string_view> words) const { return m_bestScore(m_tables, words); }

    static constexpr std::int32_t kNoCeiling = std::numeric_limits<std::int32_t>::max();

    // A number doScore(term word, w) never exceeds for any word w of the text (its pieces
    // between spaces, trimmed; or the whole text, which need not hold a space), found without
    // scoring, or kNoCeiling for a text too long to bound this way. A search skips the tags
    // whose ceiling is already too low to be stored.
    std::int32_t scoreCeiling(std::string_view text) const;

    // The same for a text of the given length laid out in a slot of
    // TTermWordTables::kCeilingSlot bytes from kCeilingBefore on, amid copies of a byte this
    // term word does not hold. Slots filled well before they are read spare the processor
    // waiting for the fresh stores.
    std::int32_t scoreCeiling(const unsigned char* slot, std::size_t length) const
    {
        const std::int32_t ceiling = m_scoreCeiling(m_tables, slot, length);
        return ceiling < 0 ? kNoCeiling : ceiling;
    }

    const TTermWordTables& tables() const { return m_tables; }

private:
    TTermWordTables m_tables;
    // The loops of the chosen vector width (termword::chosenVectorWidth).
    termword::TBestScore m_bestScore = termword::bestScoreNarrow;
    termword::TScoreCeiling m_scoreCeiling = termword::scoreCeilingNarrow;
};

} // namespace brindle
