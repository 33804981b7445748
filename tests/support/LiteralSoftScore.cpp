// SPDX-License-Identifier: GPL-3.0-or-later
#include "LiteralSoftScore.h"

#include <algorithm>
#include <stdexcept>

namespace brindle::literal {

namespace {

using Table = std::vector<std::vector<std::int32_t>>;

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

void compare(std::string_view s, std::string_view l, std::size_t si, std::size_t lj, std::size_t r, Table& table,
             std::vector<std::int32_t>& rowScores, bool decay)
{
    markRuns(s, l, si, lj, table[r]);
    rowScores[r] = rowScore(table, r, decay);
    for (std::size_t k = 0; k <= r; ++k)
        for (std::int32_t& cell : table[k])
            if (cell > 0)
                --cell;
}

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

} // namespace

std::string_view trim(std::string_view text)
{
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
    const std::size_t n = s.size() + l.size() - 1;
    Table table(n, std::vector<std::int32_t>(l.size(), 0));
    std::vector<std::int32_t> rowScores(n, 0);
    std::size_t r = 0;
    for (std::size_t si = s.size() - 1; si >= 1; --si)
        compare(s, l, si, 0, r++, table, rowScores, decayColumnWeights);
    for (std::size_t lj = 0; lj < l.size(); ++lj)
        compare(s, l, 0, lj, r++, table, rowScores, decayColumnWeights);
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
    return {result, maximum > 0 ? result * 100 / maximum : 0};
}

} // namespace brindle::literal
