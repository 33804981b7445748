#include "scoring/SoftScoreEngine.h"

#include <algorithm>

#include "common/TextHelpers.h"
#include "scoring/MatchMarkerScorer.h"

namespace brindle {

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
    m_decayColumnWeights = options.decayColumnWeights;
    m_words.clear();
    if (!options.compareWordByWord && !trimmedTerm.empty())
        m_words.push_back(trimmedTerm);
    else if (options.compareWordByWord)
        forEachWord(trimmedTerm, ' ', [this](std::string_view word) { m_words.push_back(word); });
    m_scorers.resize(m_words.size());
    m_fast.assign(m_words.size(), nullptr);
    for (std::size_t k = 0; k < m_words.size(); ++k) {
        if (TTermWordScorer::fits(m_words[k])) {
            m_scorers[k].prepare(m_words[k], m_decayColumnWeights);
            m_fast[k] = &m_scorers[k];
        }
    }
}

std::int32_t TPreparedTerm::doScore(std::size_t k, std::string_view other, TSoftScoreEngine& engine) const
{
    if (m_fast[k] != nullptr)
        return m_fast[k]->doScore(other);
    return engine.doScore(m_words[k], other, m_decayColumnWeights);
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

// As scorePrepared, with the text's words taken as views straight from the text, once for
// every word of the term: cutting again is cheaper than keeping a list.
std::int32_t TSoftScoreEngine::scoreOperation(const TPreparedTerm& term, std::string_view trimmedText,
                                              TSoftScoreOptions options)
{
    if (term.empty() || trimmedText.empty())
        return 0;
    std::int32_t best = 0;
    std::int32_t total = 0;
    for (std::size_t k = 0; k < term.wordCount(); ++k) {
        const auto compare = [&](std::string_view part) { best = std::max(best, term.doScore(k, part, *this)); };
        if (options.compareWordByWord)
            forEachWord(trimmedText, ' ', compare);
        else
            compare(trimmedText);
        total = checkedAdd(total, best);
    }
    return total;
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
