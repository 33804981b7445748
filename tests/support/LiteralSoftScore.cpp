// SPDX-License-Identifier: GPL-3.0-or-later
#include "LiteralSoftScore.h"

#include <algorithm>
#include <stdexcept>

namespace brindle::literal {

namespace {

using Table = std::vector<std::vector<std::int32_t>>;

// Sets to 2 each cell of row whose column j of l holds the same byte as s at the aligned position,
// walking s from si and l from lj together until either text ends; cells where the bytes differ
// keep the value they had. Matches are gathered in a run and written when a mismatch or the end
// closes it.
void markRuns(std::string_view s, std::string_view l, std::size_t si, std::size_t lj, std::vector<std::int32_t>& row)
{
    std::vector<std::size_t> run;
    for (std::size_t i = si, j = lj; i < s.size() && j < l.size(); ++i, ++j) {
        if (s[i] == l[j]) {
            run.push_back(j);
            continue;
        }
        for (const std::size_t cell : run)
            row[cell] = 2;
        run.clear();
    }
    for (const std::size_t cell : run)
        row[cell] = 2;
}

// A column's value is its largest over rows 0 to r. compare ages every row by one after each
// comparison, so this row's matches count 2, the previous row's count 1 and older ones 0. Without
// decay the values are summed. With decay the column weights start at 1 and shrink by 0.9 per
// column down to a floor of 0.5, and the weighted sum is truncated. Example: values 2, 2, 1 give 5
// plainly, or 2 + 1.8 + 0.81 = 4.61, hence 4, with decay.
std::int32_t rowScore(const Table& table, std::size_t r, bool decay)
{
    const std::size_t columns = table[r].size();
    long double weight = 1.0L;
    long double weighted = 0.0L;
    std::int64_t plain = 0;
    for (std::size_t c = 0; c < columns; ++c) {
        std::int32_t v = 0;
        for (std::size_t k = 0; k <= r; ++k)
            v = std::max(v, table[k][c]);
        plain += v;
        weighted += static_cast<long double>(v) * weight;
        weight = std::max(weight * 0.9L, 0.5L);
    }
    return static_cast<std::int32_t>(decay ? static_cast<std::int64_t>(weighted) : plain);
}

// columnValues, when given, receives each column's value of row r as the row score takes it.
void compare(std::string_view s, std::string_view l, std::size_t si, std::size_t lj, std::size_t r, Table& table,
             std::vector<std::int32_t>& rowScores, bool decay, std::vector<std::int32_t>* columnValues = nullptr)
{
    markRuns(s, l, si, lj, table[r]);
    rowScores[r] = rowScore(table, r, decay);
    // The copy takes the same per-column maximum as rowScore and is made before ageing, so
    // markBestRow can tell a 2 laid by this row from a 1 left by the row before.
    if (columnValues != nullptr) {
        columnValues->assign(l.size(), 0);
        for (std::size_t c = 0; c < l.size(); ++c)
            for (std::size_t k = 0; k <= r; ++k)
                (*columnValues)[c] = std::max((*columnValues)[c], table[k][c]);
    }
    // Ageing comes after scoring, so the row just marked is scored at full value; aged first, its
    // 2s would count as 1.
    for (std::size_t k = 0; k <= r; ++k)
        for (std::int32_t& cell : table[k])
            if (cell > 0)
                --cell;
}

// Either text empty scores 0. Word by word, best is not reset between words of a, so each word of
// a adds the highest pair score found so far: pair maxima of 4 for the first word and 2 for the
// second give a total of 8. When b has no words, every addition is 0.
std::int32_t scoreOperation(std::string_view a, std::string_view b, bool decay, bool byWords)
{
    if (a.empty() || b.empty())
        return 0;
    if (!byWords)
        return doScore(a, b, decay);
    const auto first = words(a);
    const auto second = words(b);
    if (first.empty())
        return 0;
    std::int32_t best = 0;
    std::int32_t total = 0;
    for (const auto x : first) {
        for (const auto y : second)
            best = std::max(best, doScore(x, y, decay));
        total += best;
    }
    return total;
}

// The letters of the best row of one pair of trimmed texts, b given at offset within the text
// the flags stand for. Answers the pair's score.
std::int32_t markBestRow(std::string_view a, std::string_view b, bool decay, std::size_t offset,
                         std::vector<bool>& marked)
{
    // On equal lengths a becomes S, as in doScore, so both take the same alignments in the same
    // order.
    const bool bIsS = b.size() < a.size();
    const std::string_view s = bIsS ? b : a;
    const std::string_view l = bIsS ? a : b;
    if (s.empty())
        return 0;
    // The rows are S slid left so that only its tail overlaps L's head (si from |S| - 1 down to
    // 1), then S starting at each column of L, for |S| + |L| - 1 rows in all; with |S| = 1 the
    // first loop makes no rows.
    const std::size_t n = s.size() + l.size() - 1;
    Table table(n, std::vector<std::int32_t>(l.size(), 0));
    std::vector<std::int32_t> rowScores(n, 0);
    // Each row's column values as they stood when it was scored, and the offset of S in L.
    std::vector<std::vector<std::int32_t>> values(n);
    std::vector<std::int64_t> offsets(n);
    std::size_t r = 0;
    const auto step = [&](std::size_t si, std::size_t lj) {
        compare(s, l, si, lj, r, table, rowScores, decay, &values[r]);
        // With offset lj - si, column c of L lies over byte c - offset of S.
        offsets[r] = static_cast<std::int64_t>(lj) - static_cast<std::int64_t>(si);
        ++r;
    };
    for (std::size_t si = s.size() - 1; si >= 1; --si)
        step(si, 0);
    for (std::size_t lj = 0; lj < l.size(); ++lj)
        step(0, lj);
    // max_element returns the first of equal maxima, so the earliest alignment wins ties.
    const auto best
        = static_cast<std::size_t>(std::max_element(rowScores.begin(), rowScores.end()) - rowScores.begin());
    if (rowScores[best] == 0)
        return 0;
    for (std::size_t c = 0; c < l.size(); ++c) {
        const std::int32_t v = values[best][c];
        if (v == 0)
            continue;
        // A 2 was laid by the best row itself and a 1 by the row before, so a 1 takes that row's
        // offset. Row 0 holds no aged cells yet, so best - 1 is read only when best is at least 1.
        // Example: a = "abc", b = "bc" makes b S; the row with offset 1 matches both letters, and
        // columns 1 and 2 map to bytes 0 and 1 of b.
        const std::int64_t d = v == 2 ? offsets[best] : offsets[best - 1];
        marked[offset + (bIsS ? static_cast<std::size_t>(static_cast<std::int64_t>(c) - d) : c)] = true;
    }
    return rowScores[best];
}

} // namespace

std::vector<bool> scoredLetters(std::string_view a, std::string_view b, bool decayColumnWeights, bool compareWordByWord)
{
    std::vector<bool> marked(b.size(), false);
    const std::string_view ta = trim(a);
    const std::string_view tb = trim(b);
    // Byte offset within b of a view that trim or words cut from b.
    const auto at = [&](std::string_view part) { return static_cast<std::size_t>(part.data() - b.data()); };
    if (ta.empty() || tb.empty())
        return marked;
    if (!compareWordByWord) {
        markBestRow(ta, tb, decayColumnWeights, at(tb), marked);
        return marked;
    }
    std::int32_t best = 0;
    std::vector<bool> bestMarks(b.size(), false);
    for (const auto x : words(ta)) {
        for (const auto y : words(tb)) {
            std::vector<bool> pairMarks(b.size(), false);
            // A pair's marks are kept only when it scores strictly above every earlier pair,
            // across all words of a as in scoreOperation; after each word of a, the marks of the
            // best pair so far are ORed in.
            const std::int32_t pair = markBestRow(x, y, decayColumnWeights, at(y), pairMarks);
            if (pair > best) {
                best = pair;
                bestMarks = pairMarks;
            }
        }
        for (std::size_t k = 0; k < b.size(); ++k)
            marked[k] = marked[k] || bestMarks[k];
    }
    return marked;
}

std::string_view trim(std::string_view text)
{
    // Strips bytes up to 32 (space and control characters); the cast to unsigned keeps bytes above
    // 127.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> words(std::string_view text)
{
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        // Only a space separates words. Each piece is trimmed and empty pieces are dropped, so "
        // ab  c\t" gives "ab" and "c", while "a\tb" stays one word.
        const std::size_t at = text.find(' ');
        const std::string_view piece = trim(text.substr(0, at));
        text = at == std::string_view::npos ? std::string_view() : text.substr(at + 1);
        if (!piece.empty())
            pieces.push_back(piece);
    }
    return pieces;
}

std::int32_t doScore(std::string_view a, std::string_view b, bool decayColumnWeights)
{
    a = trim(a);
    b = trim(b);
    const std::string_view s = b.size() < a.size() ? b : a;
    const std::string_view l = b.size() < a.size() ? a : b;
    if (s.empty())
        return 0;
    // The rows come in the same order as in markBestRow.
    const std::size_t n = s.size() + l.size() - 1;
    Table table(n, std::vector<std::int32_t>(l.size(), 0));
    std::vector<std::int32_t> rowScores(n, 0);
    std::size_t r = 0;
    for (std::size_t si = s.size() - 1; si >= 1; --si)
        compare(s, l, si, 0, r++, table, rowScores, decayColumnWeights);
    for (std::size_t lj = 0; lj < l.size(); ++lj)
        compare(s, l, 0, lj, r++, table, rowScores, decayColumnWeights);
    // The two loops must fill exactly one row per table row.
    if (r != n)
        throw std::logic_error("literal scorer: wrong number of comparisons");
    return *std::max_element(rowScores.begin(), rowScores.end());
}

Result score(std::string_view a, std::string_view b, bool decayColumnWeights, bool compareWordByWord)
{
    a = trim(a);
    b = trim(b);
    const std::int32_t maximum = scoreOperation(a, a, decayColumnWeights, compareWordByWord);
    const std::int32_t result = scoreOperation(a, b, decayColumnWeights, compareWordByWord);
    // The percentage truncates: a result of 3 against a self score of 4 gives 75, and a self score
    // of 0, as for an empty a, gives 0.
    return {result, maximum > 0 ? result * 100 / maximum : 0};
}

} // namespace brindle::literal
