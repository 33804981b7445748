// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common/CheckedMath.h"
#include "scoring/SoftScoreKernel.h"
#include "scoring/TermWordScorer.h"
#include "scoring/WordScoreCache.h"

namespace brindle {

class TMatchMarkerScorer;

struct TSoftScoreOptions
{
    bool decayColumnWeights = false;
    bool compareWordByWord = false;
};

// result as a whole percentage of maximum, 0 when the maximum is 0; may exceed 100.
inline std::int32_t percentOfMaximum(std::int32_t result, std::int32_t maximum)
{
    return maximum > 0 ? checkedMul(result, 100) / maximum : 0;
}

// percentOfMaximum of many results against one maximum, with a multiplication and a shift in
// place of the division. For a divisor d with 2^(l-1) < d <= 2^l, m = ceil(2^(31+l) / d) gives
// floor(n x m / 2^(31+l)) = floor(n / d) for every n below 2^31 (m x d exceeds 2^(31+l) by
// less than d <= 2^l, so the error stays below one step), and n x m stays below 2^64.
// Negative results, which a search never has, are divided.
class TPercentOfMaximum
{
public:
    explicit TPercentOfMaximum(std::int32_t maximum)
        : m_maximum(maximum)
    {
        if (maximum <= 0)
            return;
        const auto divisor = static_cast<std::uint64_t>(maximum);
        const unsigned l = divisor == 1 ? 0u : static_cast<unsigned>(64 - __builtin_clzll(divisor - 1));
        m_shift = 31 + l;
        m_multiplier = ((std::uint64_t{1} << m_shift) + divisor - 1) / divisor;
    }

    std::int32_t operator()(std::int32_t result) const
    {
        if (result < 0 || m_maximum <= 0)
            return percentOfMaximum(result, m_maximum);
        const auto scaled = static_cast<std::uint64_t>(checkedMul(result, 100));
        return static_cast<std::int32_t>(scaled * m_multiplier >> m_shift);
    }

private:
    std::int32_t m_maximum;
    std::uint64_t m_multiplier = 0;
    unsigned m_shift = 0;
};

// Appends the words of text as Split(text, ' ', keepEmpty false) gives them, as views into text.
void cutWords(std::string_view text, std::vector<std::string_view>& words);

// A trimmed text cut into words (or kept whole) and prepared for the kernel.
class TScoreOperand
{
public:
    void prepare(std::string_view trimmedText, bool compareWordByWord);

    bool empty() const { return m_text.empty(); }
    std::span<const TPreparedText> parts() const { return m_prepared.texts(); }

private:
    std::string_view m_text;
    std::vector<std::string_view> m_words;
    TPreparedTexts m_prepared;
};

class TSoftScoreEngine;
class TPreparedTerm;

// One of the terms a batch of texts is scored against: the prepared term, its maximum, and
// where the texts' scores go.
struct TTermScoring
{
    const TPreparedTerm* term = nullptr;
    std::int32_t maximum = 0;
    std::span<std::int32_t> scores;
};

// A search term made ready for scoring many texts: its words (or the whole term), each with a
// TTermWordScorer when it fits one.
class TPreparedTerm
{
public:
    void prepare(std::string_view trimmedTerm, TSoftScoreOptions options);

    bool empty() const { return m_words.empty(); }
    std::size_t wordCount() const { return m_words.size(); }
    // Different for every preparation of any term in the process.
    std::uint64_t identity() const { return m_identity; }

    // The largest doScore(word k of the term, other) over the others (trimmed, non-empty); 0
    // for none.
    std::int32_t bestScore(std::size_t k, std::span<const std::string_view> others, TSoftScoreEngine& engine) const;

    std::string_view word(std::size_t k) const { return m_words[k]; }

    // The TTermWordScorer of word k, which must have one.
    const TTermWordScorer& scorer(std::size_t k) const { return *m_fast[k]; }

    // Whether every word has a TTermWordScorer.
    bool allWordsFast() const { return m_allWordsFast; }
    // Whether scoreCeiling can bound the term: every word has a TTermWordScorer.
    bool hasCeiling() const { return m_hasCeiling; }
    // A byte that no word of the term holds, to lay texts out for scoreCeiling.
    unsigned char padByte() const { return m_padByte; }

    // A number the score operation of the term against a trimmed text never exceeds, or
    // TTermWordScorer::kNoCeiling; the text laid out as TTermWordScorer::scoreCeiling takes
    // it, amid padByte().
    std::int32_t scoreCeiling(const unsigned char* slot, std::size_t length) const;

private:
    std::vector<std::string_view> m_words;
    std::vector<TTermWordScorer> m_scorers; // m_scorers[k] is prepared when m_words[k] fits
    std::vector<const TTermWordScorer*> m_fast; // &m_scorers[k] when it is prepared, else null
    bool m_decayColumnWeights = false;
    std::uint64_t m_identity = 0;
    bool m_allWordsFast = false;
    bool m_hasCeiling = false;
    unsigned char m_padByte = 0;
};

// The score operation of two texts (whole, or word by word) on top of doScore. Keeps the word
// lists and the kernel's scratch between calls, so each thread needs its own engine.
class TSoftScoreEngine
{
public:
    // With a match-marker scorer every doScore goes through it (and its trace) instead of the
    // fast kernel.
    explicit TSoftScoreEngine(TMatchMarkerScorer* literalScorer = nullptr);

    // a and b trimmed.
    std::int32_t scoreOperation(std::string_view a, std::string_view b, TSoftScoreOptions options);

    // The score operation of a prepared term against a trimmed text; the term must have been
    // prepared with the same options.
    std::int32_t scoreOperation(const TPreparedTerm& term, std::string_view trimmedText, TSoftScoreOptions options);

    // For every term t: t.scores[k] = scoreOperation(t.term, trimmed texts[k], options), or 0
    // without scoring when even the score's ceiling is below minPctMaxScore percent of
    // t.maximum (minPctMaxScore above 0): a text that could not be stored anyway. Word by word,
    // terms whose words all fit a TTermWordScorer (up to TWordScoreCache::kMaxTermWords words
    // in all) are scored together: each text is cut once and each of its words looked up once.
    void scoreTexts(std::span<const TTermScoring> terms, std::span<const std::string_view> texts,
                    TSoftScoreOptions options, std::int32_t minPctMaxScore);

    // a and b trimmed.
    std::int32_t doScore(std::string_view a, std::string_view b, bool decayColumnWeights);

private:
    // A text's words, and where their scores are remembered once looked for.
    struct TCutText
    {
        std::vector<std::string_view> words;
        std::vector<TWordScoreCache::TPlace> places;
    };
    void cutText(std::string_view trimmedText, TSoftScoreOptions options, TCutText& cut);
    bool scoresWordsTogether(std::span<const TPreparedTerm* const> terms) const;
    void scoreCutText(std::span<const TPreparedTerm* const> terms, const TCutText& cut, std::span<std::int32_t> totals);
    void useTermsTogether(std::span<const TPreparedTerm* const> terms, std::span<const std::int64_t> leastStored);
    void scoreWordsTogether(const TCutText& cut, std::span<std::int32_t> totals);
    void scoreWord(std::string_view word, TWordScoreCache::TScores& scores) const;
    void boundWord(std::string_view word, TWordScoreCache::TScores& scores) const;
    const TWordScoreCache::TScores& wordNumbers(std::string_view word, const TWordScoreCache::TPlace& place);
    void refineBounds(const TCutText& cut, unsigned mask, bool placesFound, TWordScoreCache::TScores& best);
    std::uint8_t termWordScore(std::size_t j, std::string_view word) const;
    void scoreTextsTogether(std::span<const TTermScoring> terms, std::span<const std::string_view> texts,
                            TSoftScoreOptions options, std::int32_t minPctMaxScore);
    void scoreTextsApart(const TTermScoring& term, std::span<const std::string_view> texts, TSoftScoreOptions options,
                         std::int32_t minPctMaxScore);
    std::int32_t scorePrepared(const TScoreOperand& first, const TScoreOperand& second, bool decayColumnWeights);
    std::int32_t doScore(const TPreparedText& a, const TPreparedText& b, bool decayColumnWeights);

    TMatchMarkerScorer* m_literalScorer;
    TSoftScoreKernel m_kernel;
    TScoreOperand m_first;
    TScoreOperand m_second;
    // scoreTextsTogether cuts texts this many ahead of the one it scores.
    static constexpr std::size_t kCutsAhead = 3;
    std::array<TCutText, kCutsAhead + 1> m_cuts;
    TWordScoreCache m_wordScores;
    std::vector<const TPreparedTerm*> m_termsTogether;
    std::vector<std::int32_t> m_totals;
    // The terms whose word scores are remembered: their words count from m_termFirstWord[t] on.
    std::vector<const TPreparedTerm*> m_together;
    std::vector<std::size_t> m_termFirstWord;
    std::vector<const TTermWordScorer*> m_termWordScorers; // word j of the terms, counting on
    std::vector<std::uint64_t> m_termIdentities;
    std::vector<std::int64_t> m_leastStored;
    bool m_boundingWords = false;
    std::vector<TWordScoreCache::TScores> m_wordNumbers; // of the words of the text being scored
    unsigned char m_ceilingPad = 0;
    // scoreTexts lays a group of texts out for the ceiling before it reads any of them.
    static constexpr std::size_t kCeilingGroup = 16;
    alignas(64) std::array<unsigned char, kCeilingGroup * TTermWordTables::kCeilingSlot> m_ceilingSlots{};
};

} // namespace brindle
