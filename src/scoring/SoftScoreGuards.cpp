// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoring/SoftScoreGuards.h"

#include <string>

#include "common/BrindleError.h"

namespace brindle {

// Raised when a sweep scored a number of alignments other than rows; the message carries both
// counts so the gap is visible.
void raiseComparisonCount(std::int64_t made, std::int64_t rows)
{
    throw EBrindleError("TSoftScoreRedux.doScore",
                        "The number of comparisons made(" + std::to_string(made)
                            + ") does not equal the number that should have been made: " + std::to_string(rows) + ".");
}

void raiseActiveRow()
{
    throw EBrindleError("TSoftScoreRedux.score::doOneComparison", "Invalid active row index.");
}

void raiseColumn()
{
    throw EBrindleError("TSoftScoreRedux::maxContigMatchCountForCol", "Invalid column index.");
}

// Called only after checkAgeRange has found the range bad, so it reports the first failing test,
// start then end; if both lie within 0 to rows - 1, the remaining fault must be first > last.
void raiseAgeRange(std::int64_t first, std::int64_t last, std::int64_t rows)
{
    if (first < 0 || first >= rows)
        throw EBrindleError("TSoftScoreRedux::ageScoreTable", "Invalid start index.");
    if (last < 0 || last >= rows)
        throw EBrindleError("TSoftScoreRedux::ageScoreTable", "Invalid end index.");
    throw EBrindleError("TSoftScoreRedux::ageScoreTable", "The start index is greater than the end index.");
}

} // namespace brindle
