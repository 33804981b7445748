#pragma once

#include <cstdint>
#include <string_view>

#include "scoring/TermWordTables.h"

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
    static constexpr std::size_t kMaxTermWord = TTermWordTables::kMaxTermWord;

    // Whether a term word can be prepared: 1 to kMaxTermWord bytes, on a processor with the
    // vector instructions this needs.
    static bool fits(std::string_view termWord);

    void prepare(std::string_view termWord, bool decayColumnWeights);

    // doScore(term word, word) for a trimmed, non-empty word of any length.
    std::int32_t doScore(std::string_view word) const
    {
        return m_wide ? termword::doScoreWide(m_tables, word) : termword::doScoreNarrow(m_tables, word);
    }

    const TTermWordTables& tables() const { return m_tables; }

private:
    TTermWordTables m_tables;
    bool m_wide = false;
};

} // namespace brindle
