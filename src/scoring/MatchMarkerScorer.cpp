// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoring/MatchMarkerScorer.h"

#include <algorithm>

#include "common/CheckedMath.h"
#include "common/TextHelpers.h"
#include "scoring/SoftScoreGuards.h"

namespace brindle {

namespace {

// A weighted row sum must fit the 32-bit row score it is truncated to.
std::int32_t truncateRowSum(long double sum)
{
    // 2147483648 is the first value past the int32 maximum. The sum is never negative, so anything
    // below it truncates toward zero into range.
    if (sum >= 2147483648.0L)
        raiseIntegerOverflow();
    return static_cast<std::int32_t>(sum);
}

} // namespace

TMatchMarkerScorer::TMatchMarkerScorer(const TSoftSearchTrace* trace)
    : m_trace(trace)
{
}

std::int32_t TMatchMarkerScorer::doScore(std::string_view a, std::string_view b, bool decayColumnWeights)
{
    if (m_trace != nullptr)
        m_trace->removeLog();
    m_rowScores.clear();
    a = TrimView(a);
    b = TrimView(b);
    // On equal lengths a is taken as the shorter text.
    const std::string_view shorter = b.size() < a.size() ? b : a;
    const std::string_view longer = b.size() < a.size() ? a : b;
    if (shorter.empty())
        return 0;
    const std::int32_t sLen = checkedInt32(shorter.size());
    const std::int32_t lLen = checkedInt32(longer.size());
    // There is one row per relative offset. For sLen 3 and lLen 5 this gives 7 rows: two where S
    // overhangs L's left edge (si 2, then 1), then five with S starting at lj 0 to 4.
    const std::int32_t rows = checkedSub(checkedAdd(sLen, lLen), 1);
    // Each row has one cell per byte of the longer text, and every cell starts at 0.
    m_matchMarkers.assign(static_cast<std::size_t>(rows), TDynamicIntegerArray(longer.size(), 0));
    m_rowScores.assign(static_cast<std::size_t>(rows), 0);

    // S enters L from the left one character deeper per step, then slides right over it.
    std::int32_t r = 0;
    for (std::int32_t si = sLen - 1; si >= 1; --si)
        doOneComparison(shorter, longer, si, 0, r++, decayColumnWeights);
    for (std::int32_t lj = 0; lj < lLen; ++lj)
        doOneComparison(shorter, longer, 0, lj, r++, decayColumnWeights);
    checkComparisonCount(r, rows);
    // rows is at least 1 because both trimmed texts are non-empty, so max_element always has a row
    // to return.
    return *std::max_element(m_rowScores.begin(), m_rowScores.end());
}

void TMatchMarkerScorer::doOneComparison(std::string_view shorter, std::string_view longer, std::int32_t si,
                                         std::int32_t lj, std::int32_t r, bool decayColumnWeights)
{
    checkActiveRow(r, static_cast<std::int64_t>(m_matchMarkers.size()));
    const auto row = static_cast<std::size_t>(r);
    // The order matters: the row is marked, then scored while its marks are still 2, then rows 0
    // to r are aged. This means every earlier row has lost one per later comparison.
    doMatchCharacters(shorter, longer, si, lj, m_matchMarkers[row]);
    m_rowScores[row] = rowScore(r, decayColumnWeights);
    if (m_trace != nullptr)
        m_trace->dumpSoftSearch(shorter, longer, si, lj, r, m_matchMarkers, m_rowScores);
    ageScoreTable(0, r);
}

// Equal pairs are gathered into runs of consecutive matches; a run's cells are written when a
// mismatch or the last pair ends it, every cell with the mark 2.
void TMatchMarkerScorer::doMatchCharacters(std::string_view shorter, std::string_view longer, std::int32_t si,
                                           std::int32_t lj, TDynamicIntegerArray& row) const
{
    // The pair (i, j) walks diagonally from (si, lj) until either text ends. Example: for shorter
    // "ab" and longer "xab" at si 0 and lj 1, both pairs match, so cells 1 and 2 are written.
    std::size_t i = static_cast<std::size_t>(si);
    std::size_t j = static_cast<std::size_t>(lj);
    std::size_t runStart = 0;
    std::size_t runLength = 0;
    const auto closeRun = [&] {
        // A run of length zero writes nothing, so closing on each mismatch, even when no run is
        // open, leaves the row unchanged.
        std::fill_n(row.begin() + static_cast<std::ptrdiff_t>(runStart), runLength, 2);
        runLength = 0;
    };
    for (; i < shorter.size() && j < longer.size(); ++i, ++j) {
        if (shorter[i] != longer[j]) {
            closeRun();
            continue;
        }
        if (runLength == 0)
            runStart = j;
        ++runLength;
    }
    closeRun();
}

std::int32_t TMatchMarkerScorer::maxContigMatchCountForCol(std::int32_t column, std::int32_t r) const
{
    const auto row = static_cast<std::size_t>(r);
    checkColumn(column, static_cast<std::int64_t>(m_matchMarkers[row].size()));
    std::int32_t best = 0;
    // Rows 0 to r are scanned inclusive, so a column's value is its highest live mark: 2 if this
    // comparison matched it, 1 if only the previous comparison did, and 0 otherwise.
    for (std::size_t k = 0; k <= row; ++k)
        best = std::max(best, m_matchMarkers[k][static_cast<std::size_t>(column)]);
    return best;
}

std::int32_t TMatchMarkerScorer::rowScore(std::int32_t r, bool decayColumnWeights) const
{
    const auto columns = static_cast<std::int32_t>(m_matchMarkers[static_cast<std::size_t>(r)].size());
    if (!decayColumnWeights) {
        std::int32_t sum = 0;
        for (std::int32_t c = 0; c < columns; ++c)
            sum = checkedAdd(sum, maxContigMatchCountForCol(c, r));
        return sum;
    }
    // Extended precision, every operation rounded, as the weights are defined.
    long double weight = 1.0L;
    long double sum = 0.0L;
    for (std::int32_t c = 0; c < columns; ++c) {
        sum += static_cast<long double>(maxContigMatchCountForCol(c, r)) * weight;
        // The weight falls by a factor of 0.9 per column down to a floor of 0.5: 1, 0.9, 0.81, and
        // so on. It reaches the floor at column 7, since 0.9^7 is about 0.478. Column maxima of 2,
        // 2, 1 give 2 + 1.8 + 0.81 = 4.61, which truncates to 4.
        weight = std::max(weight * 0.9L, 0.5L);
    }
    return truncateRowSum(sum);
}

void TMatchMarkerScorer::ageScoreTable(std::int32_t first, std::int32_t last)
{
    checkAgeRange(first, last, static_cast<std::int64_t>(m_matchMarkers.size()));
    // Each positive cell goes down by one, so a 2 written now is 1 at the next comparison and 0 at
    // the one after.
    for (std::int32_t r = first; r <= last; ++r)
        for (std::int32_t& cell : m_matchMarkers[static_cast<std::size_t>(r)])
            if (cell > 0)
                --cell;
}

} // namespace brindle
