#include "scoring/ScoreRanking.h"

#include <cstdio>
#include <numeric>
#include <utility>

namespace brindle {

namespace {

using TOrder = std::vector<std::size_t>;

// Sorts order[lo..hi]: partitions around the middle element, recurses into the left part and
// goes on with the right part in the same call.
void quickSort(TOrder& order, const TDynamicScoreRecArray& records, std::ptrdiff_t lo, std::ptrdiff_t hi)
{
    const auto at = [&](std::ptrdiff_t k) -> const TScoreRec& { return records[order[static_cast<std::size_t>(k)]]; };
    std::ptrdiff_t i = 0;
    do {
        i = lo;
        std::ptrdiff_t j = hi;
        const TScoreRec& pivot = at((lo + hi) / 2);
        do {
            while (compareScoreRecs(at(i), pivot) < 0)
                ++i;
            while (compareScoreRecs(at(j), pivot) > 0)
                --j;
            if (i <= j) {
                std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (lo < j)
            quickSort(order, records, lo, j);
        lo = i;
    } while (i < hi);
}

} // namespace

int compareScoreRecs(const TScoreRec& x, const TScoreRec& y)
{
    if (x.pctMaxScore < y.pctMaxScore)
        return 1;
    if (x.pctMaxScore > y.pctMaxScore)
        return -1;
    return 0;
}

std::vector<std::size_t> rankScoreRecs(const TDynamicScoreRecArray& records)
{
    TOrder order(records.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (!order.empty())
        quickSort(order, records, 0, static_cast<std::ptrdiff_t>(order.size()) - 1);
    return order;
}

std::string formatScoreReport(const TDynamicScoreRecArray& ranked)
{
    std::string report = "Soft Score Redux report file\r\n\r\n";
    char head[96];
    for (std::size_t k = 0; k < ranked.size(); ++k) {
        const TScoreRec& rec = ranked[k];
        const int length = std::snprintf(head, sizeof head, "[%5zu] - Score(%d), PctMaxScore(%d), Details: ", k,
                                         rec.score, rec.pctMaxScore);
        report.append(head, static_cast<std::size_t>(length));
        report.append(rec.details);
        report.append("\r\n");
    }
    report.append("\r\n--- END REPORT ---\r\n");
    return report;
}

} // namespace brindle
