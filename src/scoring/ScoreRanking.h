// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "scoring/SoftScoreRedux.h"

namespace brindle {

// The ranking's comparison: 1 when x has the smaller percentage (x ranks after y), -1 when it
// has the larger one, 0 when they are equal. The raw score plays no part.
int compareScoreRecs(const TScoreRec& x, const TScoreRec& y);

class TBatchWorkers;

// The positions of the records in ranked order. The quicksort is not stable, and the order it
// leaves equal percentages in is part of the ranking, so it is kept exactly as it is. A long
// ranking is sorted on the workers' threads too, when there are workers, else on a thread of
// its own.
std::vector<std::size_t> rankScoreRecs(const std::vector<TScoreRec>& records, TBatchWorkers* workers = nullptr);

// Rearranges records in place so that records[k] becomes the record that was at order[k].
void permuteScoreRecs(std::vector<TScoreRec>& records, const std::vector<std::size_t>& order);

// The order that undoes order: inverse[order[k]] = k.
std::vector<std::size_t> inversePermutation(const std::vector<std::size_t>& order);

class TFileWriter;

// Writes the report of ranked records: CR LF line ends, details as raw bytes. A long report is
// formatted on one of the workers' threads, or a thread of its own, while this one writes.
void writeScoreReport(const std::vector<TScoreRec>& ranked, TFileWriter& out, TBatchWorkers* workers = nullptr);

} // namespace brindle
