// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

#include "common/Types.h"
#include "scoring/SoftSearchTrace.h"

namespace brindle {

// The soft score worked out step by step over the full match-marker table: each comparison
// marks its own row, reads every column's largest value over all rows so far, and then ages
// every row. That is cubic in the texts' length; the scorer uses it only in builds that
// trace, because the trace prints the whole table after every comparison.
class TMatchMarkerScorer
{
public:
    // trace may be null: the table is then built without being written anywhere.
    explicit TMatchMarkerScorer(const TSoftSearchTrace* trace);

    std::int32_t doScore(std::string_view a, std::string_view b, bool decayColumnWeights);

    const TMatchMarkers& matchMarkers() const { return m_matchMarkers; }
    const TDynamicIntegerArray& rowScores() const { return m_rowScores; }

private:
    void doOneComparison(std::string_view shorter, std::string_view longer, std::int32_t si, std::int32_t lj,
                         std::int32_t r, bool decayColumnWeights);
    void doMatchCharacters(std::string_view shorter, std::string_view longer, std::int32_t si, std::int32_t lj,
                           TDynamicIntegerArray& row) const;
    std::int32_t maxContigMatchCountForCol(std::int32_t column, std::int32_t r) const;
    std::int32_t rowScore(std::int32_t r, bool decayColumnWeights) const;
    void ageScoreTable(std::int32_t first, std::int32_t last);

    const TSoftSearchTrace* m_trace;
    TMatchMarkers m_matchMarkers;
    TDynamicIntegerArray m_rowScores;
};

} // namespace brindle
