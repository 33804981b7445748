// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace brindle {

// Consistency checks of the alignment sweep. None of them fails for any input while the sweep
// is built correctly; they stay so that a broken change raises instead of scoring wrongly.
// The comparisons are inline and the raising is not, so the checks cost next to nothing.

[[noreturn]] void raiseComparisonCount(std::int64_t made, std::int64_t rows);
[[noreturn]] void raiseActiveRow();
[[noreturn]] void raiseColumn();
[[noreturn]] void raiseAgeRange(std::int64_t first, std::int64_t last, std::int64_t rows);

// Every alignment of the two texts must have been scored: rows = length(S) + length(L) - 1.
inline void checkComparisonCount(std::int64_t made, std::int64_t rows)
{
    if (made != rows) [[unlikely]]
        raiseComparisonCount(made, rows);
}

inline void checkActiveRow(std::int64_t row, std::int64_t rows)
{
    if (row < 0 || row >= rows) [[unlikely]]
        raiseActiveRow();
}

inline void checkColumn(std::int64_t column, std::int64_t columns)
{
    if (column < 0 || column >= columns) [[unlikely]]
        raiseColumn();
}

inline void checkAgeRange(std::int64_t first, std::int64_t last, std::int64_t rows)
{
    if (first < 0 || first >= rows || last < 0 || last >= rows || first > last) [[unlikely]]
        raiseAgeRange(first, last, rows);
}

// The checks above for a sweep that scored rows 0 to made - 1 over columns 0 to columns - 1,
// done once after the sweep by the scorers that keep only the last two alignments.
inline void checkCompletedSweep(std::int64_t made, std::int64_t rows, std::int64_t columns)
{
    checkComparisonCount(made, rows);
    // The rows are visited in order from 0, so the last one bounds them all.
    checkActiveRow(made - 1, rows);
    checkColumn(columns - 1, columns);
    checkAgeRange(0, made - 1, rows);
}

} // namespace brindle
