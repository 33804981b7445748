#include "scoring/ScoreRanking.h"

#include <charconv>
#include <cstring>
#include <utility>

#include "common/FileIO.h"

namespace brindle {

namespace {

using TOrder = std::vector<std::size_t>;

// What the quicksort moves: a record's percentage, the only thing it compares, with the
// record's position. Sorting these small pairs instead of positions into the records keeps
// every comparison in the cache; the moves are the same, so the order is too.
struct TRankKey
{
    std::int32_t pctMaxScore;
    std::size_t position;
};

// compareScoreRecs on the keys' percentages.
int compareKeys(const TRankKey& x, const TRankKey& y)
{
    return x.pctMaxScore < y.pctMaxScore ? 1 : x.pctMaxScore > y.pctMaxScore ? -1 : 0;
}

// Sorts keys[lo..hi]: partitions around the middle element, recurses into the left part and
// goes on with the right part in the same call.
void quickSort(std::vector<TRankKey>& keys, std::ptrdiff_t lo, std::ptrdiff_t hi)
{
    const auto at = [&](std::ptrdiff_t k) -> TRankKey& { return keys[static_cast<std::size_t>(k)]; };
    std::ptrdiff_t i = 0;
    do {
        i = lo;
        std::ptrdiff_t j = hi;
        const TRankKey pivot = at((lo + hi) / 2);
        do {
            while (compareKeys(at(i), pivot) < 0)
                ++i;
            while (compareKeys(at(j), pivot) > 0)
                --j;
            if (i <= j) {
                std::swap(at(i), at(j));
                ++i;
                --j;
            }
        } while (i <= j);
        if (lo < j)
            quickSort(keys, lo, j);
        lo = i;
    } while (i < hi);
}

// Writers of the parts of a report line into a buffer of fixed size, each returning the end.
char* putText(char* at, std::string_view text)
{
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

char* putNumber(char* at, std::int64_t value)
{
    return std::to_chars(at, at + 24, value).ptr;
}

// A number right-aligned in a field of width characters, as printf's "%5d" writes it.
char* putPadded(char* at, std::size_t value, std::size_t width)
{
    char digits[24];
    const auto length = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    if (length < width) {
        std::memset(at, ' ', width - length);
        at += width - length;
    }
    return putText(at, {digits, length});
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

std::vector<std::size_t> rankScoreRecs(const std::vector<TScoreRec>& records)
{
    std::vector<TRankKey> keys(records.size());
    for (std::size_t k = 0; k < records.size(); ++k)
        keys[k] = {records[k].pctMaxScore, k};
    if (!keys.empty())
        quickSort(keys, 0, static_cast<std::ptrdiff_t>(keys.size()) - 1);
    TOrder order(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k)
        order[k] = keys[k].position;
    return order;
}

void permuteScoreRecs(std::vector<TScoreRec>& records, const std::vector<std::size_t>& order)
{
    // Follows each cycle of the permutation once, moving every record exactly once.
    std::vector<bool> placed(records.size());
    for (std::size_t start = 0; start < records.size(); ++start) {
        if (placed[start])
            continue;
        TScoreRec first = std::move(records[start]);
        std::size_t k = start;
        while (order[k] != start) {
            records[k] = std::move(records[order[k]]);
            placed[k] = true;
            k = order[k];
        }
        records[k] = std::move(first);
        placed[k] = true;
    }
}

std::vector<std::size_t> inversePermutation(const std::vector<std::size_t>& order)
{
    std::vector<std::size_t> inverse(order.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        inverse[order[k]] = k;
    return inverse;
}

void writeScoreReport(const std::vector<TScoreRec>& ranked, TFileWriter& out)
{
    // The equivalent of "[%5d] - Score(%d), PctMaxScore(%d), Details: %s", without a printf
    // call per line: a report can hold hundreds of thousands of lines. Lines are gathered in
    // a block of their own and handed to the writer a block at a time.
    constexpr std::size_t kBlock = 32 * 1024;
    constexpr std::size_t kLongestHead = 96;
    std::vector<char> block(kBlock);
    char* const start = block.data();
    char* at = start;
    const auto flush = [&] {
        out.write({start, static_cast<std::size_t>(at - start)});
        at = start;
    };
    out.write("Soft Score Redux report file\r\n\r\n");
    for (std::size_t k = 0; k < ranked.size(); ++k) {
        const TScoreRec& rec = ranked[k];
        if (static_cast<std::size_t>(start + kBlock - at) < kLongestHead + rec.details.size() + 2)
            flush();
        at = putText(at, "[");
        at = putPadded(at, k, 5);
        at = putText(at, "] - Score(");
        at = putNumber(at, rec.score);
        at = putText(at, "), PctMaxScore(");
        at = putNumber(at, rec.pctMaxScore);
        at = putText(at, "), Details: ");
        if (kLongestHead + rec.details.size() + 2 > kBlock) {
            flush();
            out.write(rec.details);
        } else {
            at = putText(at, rec.details);
        }
        at = putText(at, "\r\n");
    }
    flush();
    out.write("\r\n--- END REPORT ---\r\n");
}

} // namespace brindle
