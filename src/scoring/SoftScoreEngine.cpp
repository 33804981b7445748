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

std::int32_t TSoftScoreEngine::scoreOperation(const TScoreOperand& term, std::string_view trimmedText,
                                              TSoftScoreOptions options)
{
    if (term.empty() || trimmedText.empty())
        return 0;
    m_second.prepare(trimmedText, options.compareWordByWord);
    return scorePrepared(term, m_second, options.decayColumnWeights);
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
