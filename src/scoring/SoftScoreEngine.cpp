// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoring/SoftScoreEngine.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <type_traits>

#include "common/TextHelpers.h"
#include "scoring/MatchMarkerScorer.h"

namespace brindle {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101u;

// Bit 8k + 7 set exactly where byte k of the eight at `at` is a space: no carry crosses bytes.
std::uint64_t spaceBits(const char* at)
{
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, at, 8);
    const std::uint64_t spacesZeroed = bytes ^ (kOnes * ' ');
    const std::uint64_t low7 = kOnes * 0x7F;
    return ~(((spacesZeroed & low7) + low7) | spacesZeroed) & (kOnes * 0x80);
}

// The first space in [at, end), or end, eight bytes at a time; a text of eight bytes or more
// (begin being its start) ends with a load that overlaps bytes already looked at.
const char* findSpace(const char* begin, const char* at, const char* end)
{
    for (; end - at >= 8; at += 8)
        if (const std::uint64_t spaces = spaceBits(at); spaces != 0)
            return at + (std::countr_zero(spaces) >> 3);
    if (at == end)
        return end;
    if (end - begin >= 8) {
        const char* last = end - 8;
        // Bytes before at may be spaces that were looked at before.
        const std::uint64_t spaces = spaceBits(last) & (~std::uint64_t{0} << (8 * (at - last)));
        return spaces != 0 ? last + (std::countr_zero(spaces) >> 3) : end;
    }
    while (at != end && *at != ' ')
        ++at;
    return at;
}

// The least score whose percentage of maximum reaches minPctMaxScore (both above 0):
// (score x 100) div maximum >= minPctMaxScore exactly when score x 100 >= minPctMaxScore x maximum.
std::int64_t leastStoredScore(std::int32_t maximum, std::int32_t minPctMaxScore)
{
    return (std::int64_t{minPctMaxScore} * maximum + 99) / 100;
}

// Bit j set where number j is marked as a bound: the top bits of eight bytes gathered by one
// multiplication (each lands on its own bit of the top byte, no carries meet), and the ninth.
unsigned boundMarks(const TWordScoreCache::TScores& numbers)
{
    static_assert(TWordScoreCache::kMaxTermWords == 9);
    std::uint64_t first8 = 0;
    std::memcpy(&first8, numbers.data(), 8);
    if constexpr (std::endian::native == std::endian::big)
        first8 = __builtin_bswap64(first8);
    const auto gathered = static_cast<unsigned>(((first8 & 0x8080808080808080u) * 0x0002040810204081u) >> 56);
    return gathered | static_cast<unsigned>(numbers[8] >> 7) << 8;
}

// Copies a text of up to 64 bytes with a few fixed-size moves, which overlap for lengths that
// are not a power of two, instead of a library call per text.
void copyShortText(unsigned char* to, const char* from, std::size_t length)
{
    const auto twoMoves = [&](auto size) {
        std::memcpy(to, from, size);
        std::memcpy(to + length - size, from + length - size, size);
    };
    if (length >= 32)
        twoMoves(std::integral_constant<std::size_t, 32>{});
    else if (length >= 16)
        twoMoves(std::integral_constant<std::size_t, 16>{});
    else if (length >= 8)
        twoMoves(std::integral_constant<std::size_t, 8>{});
    else if (length >= 4)
        twoMoves(std::integral_constant<std::size_t, 4>{});
    else if (length > 0) {
        to[0] = static_cast<unsigned char>(from[0]);
        to[length / 2] = static_cast<unsigned char>(from[length / 2]);
        to[length - 1] = static_cast<unsigned char>(from[length - 1]);
    }
}

} // namespace

void cutWords(std::string_view text, std::vector<std::string_view>& words)
{
    // Split(text, ' ', false), without a library call per space: tag names are a few short words.
    const char* const end = text.data() + text.size();
    for (const char* at = text.data(); at != end;) {
        const char* pieceEnd = findSpace(text.data(), at, end);
        if (const std::string_view word = TrimView({at, static_cast<std::size_t>(pieceEnd - at)}); !word.empty())
            words.push_back(word);
        at = pieceEnd == end ? end : pieceEnd + 1;
    }
}

void TScoreOperand::prepare(std::string_view trimmedText, bool compareWordByWord)
{
    m_text = trimmedText;
    m_words.clear();
    if (!compareWordByWord)
        m_words.push_back(trimmedText);
    else
        forEachWord(trimmedText, ' ', [this](std::string_view word) { m_words.push_back(word); });
    m_prepared.prepare(m_words);
}

void TPreparedTerm::prepare(std::string_view trimmedTerm, TSoftScoreOptions options)
{
    static std::atomic<std::uint64_t> preparations{0};
    m_identity = ++preparations;
    m_decayColumnWeights = options.decayColumnWeights;
    m_words.clear();
    if (!options.compareWordByWord && !trimmedTerm.empty())
        m_words.push_back(trimmedTerm);
    else if (options.compareWordByWord)
        forEachWord(trimmedTerm, ' ', [this](std::string_view word) { m_words.push_back(word); });
    std::array<bool, 256> held{};
    for (const std::string_view word : m_words)
        for (const char byte : word)
            held[static_cast<unsigned char>(byte)] = true;
    const auto absent = std::find(held.begin(), held.end(), false);
    m_padByte = static_cast<unsigned char>(absent - held.begin());
    m_allWordsFast = true;
    m_scorers.resize(m_words.size());
    m_fast.assign(m_words.size(), nullptr);
    for (std::size_t k = 0; k < m_words.size(); ++k) {
        if (TTermWordScorer::fits(m_words[k])) {
            m_scorers[k].prepare(m_words[k], m_decayColumnWeights);
            m_fast[k] = &m_scorers[k];
        } else {
            m_allWordsFast = false;
        }
    }
    m_hasCeiling = m_allWordsFast && !m_words.empty() && absent != held.end();
}

std::int32_t TPreparedTerm::bestScore(std::size_t k, std::span<const std::string_view> others,
                                      TSoftScoreEngine& engine) const
{
    if (m_fast[k] != nullptr)
        return m_fast[k]->bestScore(others);
    std::int32_t best = 0;
    for (const std::string_view other : others)
        best = std::max(best, engine.doScore(m_words[k], other, m_decayColumnWeights));
    return best;
}

// The total takes, for each term word, the best score so far; every ceiling is at least the
// score it stands for, so the same sum over ceilings is at least the total.
std::int32_t TPreparedTerm::scoreCeiling(const unsigned char* slot, std::size_t length) const
{
    std::int32_t best = 0;
    std::int32_t total = 0;
    for (const TTermWordScorer* scorer : m_fast) {
        best = std::max(best, scorer->scoreCeiling(slot, length));
        if (best == TTermWordScorer::kNoCeiling)
            return TTermWordScorer::kNoCeiling;
        total = checkedAdd(total, best);
    }
    return total;
}

TSoftScoreEngine::TSoftScoreEngine(TMatchMarkerScorer* literalScorer)
    : m_literalScorer(literalScorer)
{
}

std::int32_t TSoftScoreEngine::scoreOperation(std::string_view a, std::string_view b, TSoftScoreOptions options)
{
    if (a.empty() || b.empty())
        return 0;
    m_first.prepare(a, options.compareWordByWord);
    m_second.prepare(b, options.compareWordByWord);
    return scorePrepared(m_first, m_second, options.decayColumnWeights);
}

std::int32_t TSoftScoreEngine::scoreOperation(const TPreparedTerm& term, std::string_view trimmedText,
                                              TSoftScoreOptions options)
{
    if (term.empty() || trimmedText.empty())
        return 0;
    cutText(trimmedText, options, m_cuts[0]);
    const TPreparedTerm* const terms[] = {&term};
    std::int32_t total = 0;
    scoreCutText(terms, m_cuts[0], {&total, 1});
    return total;
}

void TSoftScoreEngine::scoreTexts(std::span<const TTermScoring> terms, std::span<const std::string_view> texts,
                                  TSoftScoreOptions options, std::int32_t minPctMaxScore)
{
    m_termsTogether.clear();
    for (const TTermScoring& term : terms)
        m_termsTogether.push_back(term.term);
    // A single term is bounded text by text, which rules out most texts before they are cut;
    // with more terms few texts reach none of them, so they are cut once for all of them.
    if (terms.size() > 1 && options.compareWordByWord && scoresWordsTogether(m_termsTogether)) {
        scoreTextsTogether(terms, texts, options, minPctMaxScore);
        return;
    }
    for (const TTermScoring& term : terms)
        scoreTextsApart(term, texts, options, minPctMaxScore);
}

// Each text is cut, and its words' places in the word scores found, a few texts ahead of its
// scoring, so that the places' cache lines arrive meanwhile.
void TSoftScoreEngine::scoreTextsTogether(std::span<const TTermScoring> terms, std::span<const std::string_view> texts,
                                          TSoftScoreOptions options, std::int32_t minPctMaxScore)
{
    m_totals.resize(terms.size());
    std::vector<std::int64_t> leastStored;
    for (const TTermScoring& term : terms) {
        const bool bounded = minPctMaxScore > 0 && term.maximum > 0;
        leastStored.push_back(bounded ? leastStoredScore(term.maximum, minPctMaxScore) : 0);
    }
    useTermsTogether(m_termsTogether, leastStored);
    const auto cutAhead = [&](std::size_t k) {
        TCutText& cut = m_cuts[k % m_cuts.size()];
        cutText(TrimView(texts[k]), options, cut);
        for (const std::string_view word : cut.words)
            cut.places.push_back(word.size() <= TWordScoreCache::kMaxWord ? m_wordScores.placeOf(word)
                                                                          : TWordScoreCache::TPlace{});
    };
    for (std::size_t k = 0; k < std::min(kCutsAhead, texts.size()); ++k)
        cutAhead(k);
    for (std::size_t k = 0; k < texts.size(); ++k) {
        // A trimmed text that is not empty holds a word.
        const TCutText& cut = m_cuts[k % m_cuts.size()];
        if (cut.words.empty())
            std::fill(m_totals.begin(), m_totals.end(), 0);
        else
            scoreWordsTogether(cut, m_totals);
        for (std::size_t t = 0; t < terms.size(); ++t)
            terms[t].scores[k] = m_totals[t];
        if (k + kCutsAhead < texts.size())
            cutAhead(k + kCutsAhead);
    }
}

void TSoftScoreEngine::scoreTextsApart(const TTermScoring& term, std::span<const std::string_view> texts,
                                       TSoftScoreOptions options, std::int32_t minPctMaxScore)
{
    constexpr std::size_t kSlot = TTermWordTables::kCeilingSlot;
    static_assert(TTermWordTables::kMaxCeilingText <= 64);
    const TPreparedTerm& prepared = *term.term;
    const bool bounded = minPctMaxScore > 0 && term.maximum > 0 && prepared.hasCeiling();
    const std::int64_t least = bounded ? leastStoredScore(term.maximum, minPctMaxScore) : 0;
    std::array<std::string_view, kCeilingGroup> trimmed;
    // The term's word scores are remembered once for all the texts rather than text by text.
    const TPreparedTerm* const terms[] = {&prepared};
    const bool remembered = options.compareWordByWord && !prepared.empty() && scoresWordsTogether(terms);
    if (remembered)
        useTermsTogether(terms, {});
    const auto scoreText = [&](std::string_view text) {
        if (!remembered)
            return scoreOperation(prepared, text, options);
        std::int32_t total = 0;
        if (!text.empty()) {
            cutText(text, options, m_cuts[0]);
            scoreWordsTogether(m_cuts[0], {&total, 1});
        }
        return total;
    };
    for (std::size_t first = 0; first < texts.size(); first += kCeilingGroup) {
        const std::size_t count = std::min(kCeilingGroup, texts.size() - first);
        for (std::size_t k = 0; k < count; ++k)
            trimmed[k] = TrimView(texts[first + k]);
        if (bounded) {
            for (std::size_t k = 0; k < count; ++k) {
                unsigned char* slot = m_ceilingSlots.data() + k * kSlot;
                std::memset(slot, prepared.padByte(), kSlot);
                if (trimmed[k].size() <= TTermWordTables::kMaxCeilingText)
                    copyShortText(slot + TTermWordTables::kCeilingBefore, trimmed[k].data(), trimmed[k].size());
            }
        }
        for (std::size_t k = 0; k < count; ++k) {
            // kNoCeiling is never below least.
            const bool hopeless = bounded && !trimmed[k].empty()
                && prepared.scoreCeiling(m_ceilingSlots.data() + k * kSlot, trimmed[k].size()) < least;
            term.scores[first + k] = hopeless ? 0 : scoreText(trimmed[k]);
        }
    }
}

// The text's words are taken as views straight from the text, cut once for all the words of
// the terms.
void TSoftScoreEngine::cutText(std::string_view trimmedText, TSoftScoreOptions options, TCutText& cut)
{
    cut.words.clear();
    cut.places.clear();
    if (options.compareWordByWord)
        cutWords(trimmedText, cut.words);
    else if (!trimmedText.empty())
        cut.words.push_back(trimmedText);
}

// The word scores are remembered when every term word has a TTermWordScorer (whose scores fit
// the cache's bytes) and the cache has a place for each.
bool TSoftScoreEngine::scoresWordsTogether(std::span<const TPreparedTerm* const> terms) const
{
    std::size_t words = 0;
    for (const TPreparedTerm* term : terms) {
        if (!term->allWordsFast())
            return false;
        words += term->wordCount();
    }
    return m_literalScorer == nullptr && words <= TWordScoreCache::kMaxTermWords;
}

// As scorePrepared, for each term: totals[t] for terms[t].
void TSoftScoreEngine::scoreCutText(std::span<const TPreparedTerm* const> terms, const TCutText& cut,
                                    std::span<std::int32_t> totals)
{
    if (scoresWordsTogether(terms)) {
        useTermsTogether(terms, {});
        scoreWordsTogether(cut, totals);
        return;
    }
    for (std::size_t t = 0; t < terms.size(); ++t) {
        std::int32_t best = 0;
        std::int32_t total = 0;
        for (std::size_t k = 0; k < terms[t]->wordCount(); ++k) {
            best = std::max(best, terms[t]->bestScore(k, cut.words, *this));
            total = checkedAdd(total, best);
        }
        totals[t] = total;
    }
}

// The word scores remembered from now on are those of these terms' words, and a term whose
// total provably falls below leastStored[t] (0 for a term without one) is given 0.
void TSoftScoreEngine::useTermsTogether(std::span<const TPreparedTerm* const> terms,
                                        std::span<const std::int64_t> leastStored)
{
    // Texts scored one call at a time ask for the same terms over and over. A term prepared
    // anew, even in the same place, has a new identity.
    const auto unchanged = [&] {
        if (terms.size() != m_termIdentities.size())
            return false;
        for (std::size_t t = 0; t < terms.size(); ++t)
            if (terms[t]->identity() != m_termIdentities[t]
                || m_leastStored[t] != (t < leastStored.size() ? leastStored[t] : 0))
                return false;
        return true;
    };
    if (unchanged())
        return;
    m_together.assign(terms.begin(), terms.end());
    m_termFirstWord.clear();
    m_termWordScorers.clear();
    m_termIdentities.clear();
    std::size_t words = 0;
    // Words are laid out for their ceilings amid a byte that no term word holds (there are at
    // most kMaxTermWords x kMaxTermWord of them).
    std::array<bool, 256> held{};
    for (const TPreparedTerm* term : terms) {
        m_termFirstWord.push_back(words);
        words += term->wordCount();
        for (std::size_t k = 0; k < term->wordCount(); ++k)
            m_termWordScorers.push_back(&term->scorer(k));
        m_termIdentities.push_back(term->identity());
        for (std::size_t k = 0; k < term->wordCount(); ++k)
            for (const char byte : term->word(k))
                held[static_cast<unsigned char>(byte)] = true;
    }
    m_termFirstWord.push_back(words);
    m_ceilingPad = static_cast<unsigned char>(std::find(held.begin(), held.end(), false) - held.begin());
    m_leastStored.assign(terms.size(), 0);
    std::copy_n(leastStored.begin(), std::min(leastStored.size(), terms.size()), m_leastStored.begin());
    // New words are only bounded when some term has a least score to reach.
    m_boundingWords = std::ranges::any_of(m_leastStored, [](std::int64_t least) { return least > 0; });
    m_wordScores.useTerms(m_termIdentities);
}

// doScore of the terms' word j, counting their words in order, against word.
std::uint8_t TSoftScoreEngine::termWordScore(std::size_t j, std::string_view word) const
{
    return static_cast<std::uint8_t>(m_termWordScorers[j]->doScore(word));
}

// The numbers of a word of up to TWordScoreCache::kMaxWord bytes against the term words:
// remembered, or worked out and remembered (bounds, when new words are bounded).
inline const TWordScoreCache::TScores& TSoftScoreEngine::wordNumbers(std::string_view word,
                                                                     const TWordScoreCache::TPlace& place)
{
    return m_wordScores.scoresAt(place, word, [this](std::string_view w, TWordScoreCache::TScores& s) {
        if (m_boundingWords)
            boundWord(w, s);
        else
            scoreWord(w, s);
    });
}

// The terms of useTermsTogether against the cut text: totals[t] for term t.
//
// Word scores are remembered, or, for a word not seen before when there is a least score to
// reach, first only bounded: the word's score ceiling against each term word, marked as such,
// costs a fraction of its score. Replacing every score by a number at least as large can only
// raise a total (it takes running maxima and sums them), so a total worked out from the
// remembered numbers that is below the term's least score proves the real one is too;
// otherwise the marked numbers of that term's words are scored, and remembered, before the
// real total is taken. Most words of a tag list appear in one tag, and most tags reach no term.
void TSoftScoreEngine::scoreWordsTogether(const TCutText& cut, std::span<std::int32_t> totals)
{
    // The largest number of each term word over the words, and where any of them is a bound.
    TWordScoreCache::TScores best{};
    unsigned bounds = 0;
    const bool placesFound = cut.places.size() == cut.words.size();
    m_wordNumbers.resize(cut.words.size());
    for (std::size_t w = 0; w < cut.words.size(); ++w) {
        const std::string_view word = cut.words[w];
        TWordScoreCache::TScores& numbers = m_wordNumbers[w];
        if (word.size() > TWordScoreCache::kMaxWord)
            scoreWord(word, numbers);
        else
            numbers = wordNumbers(word, placesFound ? cut.places[w] : m_wordScores.placeOf(word));
        for (std::size_t j = 0; j < best.size(); ++j)
            best[j] = std::max(best[j], static_cast<std::uint8_t>(numbers[j] & TWordScoreCache::kNumber));
        bounds |= boundMarks(numbers);
    }
    const auto termTotal = [&best](std::size_t first, std::size_t end) {
        std::int32_t runningBest = 0;
        std::int32_t total = 0;
        for (std::size_t j = first; j < end; ++j) {
            runningBest = std::max<std::int32_t>(runningBest, best[j]);
            total += runningBest;
        }
        return total;
    };
    for (std::size_t t = 0; t < totals.size(); ++t) {
        const std::size_t first = m_termFirstWord[t];
        const std::size_t end = m_termFirstWord[t + 1];
        totals[t] = termTotal(first, end);
        const unsigned termBounds = bounds & ((1u << end) - (1u << first));
        if (termBounds == 0)
            continue;
        if (totals[t] < m_leastStored[t]) {
            totals[t] = 0;
            continue;
        }
        refineBounds(cut, termBounds, placesFound, best);
        totals[t] = termTotal(first, end);
    }
}

void TSoftScoreEngine::scoreWord(std::string_view word, TWordScoreCache::TScores& scores) const
{
    for (std::size_t j = 0; j < m_termWordScorers.size(); ++j)
        scores[j] = termWordScore(j, word);
}

void TSoftScoreEngine::boundWord(std::string_view word, TWordScoreCache::TScores& scores) const
{
    alignas(64) std::array<unsigned char, TTermWordTables::kCeilingSlot> slot;
    std::memset(slot.data(), m_ceilingPad, slot.size());
    copyShortText(slot.data() + TTermWordTables::kCeilingBefore, word.data(), word.size());
    for (std::size_t j = 0; j < m_termWordScorers.size(); ++j)
        scores[j] = static_cast<std::uint8_t>(m_termWordScorers[j]->scoreCeiling(slot.data(), word.size())
                                              | TWordScoreCache::kBound);
}

// Makes best[j] the best score of term word j over the words (their numbers in
// m_wordNumbers), for the j in the mask: the largest of the scores known, after scoring (and
// remembering) each word whose bound for j is above it; a bound no larger cannot hold a larger
// score. A word too long to be remembered has scores, never bounds.
void TSoftScoreEngine::refineBounds(const TCutText& cut, unsigned mask, bool placesFound,
                                    TWordScoreCache::TScores& best)
{
    const auto forEachMarked = [mask](auto&& onWord) {
        for (unsigned rest = mask; rest != 0; rest &= rest - 1)
            onWord(static_cast<std::size_t>(std::countr_zero(rest)));
    };
    forEachMarked([&](std::size_t j) {
        best[j] = 0;
        for (const TWordScoreCache::TScores& numbers : m_wordNumbers)
            if ((numbers[j] & TWordScoreCache::kBound) == 0)
                best[j] = std::max(best[j], numbers[j]);
    });
    for (std::size_t w = 0; w < cut.words.size(); ++w) {
        TWordScoreCache::TScores& numbers = m_wordNumbers[w];
        bool refined = false;
        forEachMarked([&](std::size_t j) {
            if ((numbers[j] & TWordScoreCache::kBound) == 0 || (numbers[j] & TWordScoreCache::kNumber) <= best[j])
                return;
            numbers[j] = termWordScore(j, cut.words[w]);
            best[j] = std::max(best[j], numbers[j]);
            refined = true;
        });
        if (refined)
            m_wordScores.update(placesFound ? cut.places[w] : m_wordScores.placeOf(cut.words[w]), numbers);
    }
}

std::int32_t TSoftScoreEngine::doScore(std::string_view a, std::string_view b, bool decayColumnWeights)
{
    if (m_literalScorer != nullptr)
        return m_literalScorer->doScore(a, b, decayColumnWeights);
    return m_kernel.doScore(a, b, decayColumnWeights);
}

std::int32_t TSoftScoreEngine::doScore(const TPreparedText& a, const TPreparedText& b, bool decayColumnWeights)
{
    if (m_literalScorer != nullptr)
        return m_literalScorer->doScore(a.text, b.text, decayColumnWeights);
    return m_kernel.doScore(a, b, decayColumnWeights);
}

// Whole texts are operands of one part each. Word by word, best is deliberately never reset:
// it is the best word pair seen so far, so a word of the first text that matches nothing
// still adds the best score of an earlier word.
std::int32_t TSoftScoreEngine::scorePrepared(const TScoreOperand& first, const TScoreOperand& second,
                                             bool decayColumnWeights)
{
    std::int32_t best = 0;
    std::int32_t total = 0;
    for (const TPreparedText& x : first.parts()) {
        for (const TPreparedText& y : second.parts())
            best = std::max(best, doScore(x, y, decayColumnWeights));
        total = checkedAdd(total, best);
    }
    return total;
}

} // namespace brindle
