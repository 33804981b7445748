// SPDX-License-Identifier: GPL-3.0-or-later
#include "searchrun/SearchScoring.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

#include "common/AppFolders.h"
#include "common/BrindleError.h"
#include "common/FileIO.h"
#include "common/TextHelpers.h"
#include "scoring/MatchedLetters.h"

namespace brindle {

namespace {

constexpr std::size_t kStatusInterval = 100;

// Tags are scored a chunk at a time so that the scorer can spread one chunk over both cores
// while the calling thread stores the chunk before; the stored order stays the tags' order
// because every chunk is stored whole, in order, on the calling thread.
constexpr std::size_t kScoringChunk = 8192;

void showStatusAndPump(ISearchStatus& status, const std::string& text)
{
    status.displayStatusMessage(text, clBlack);
    status.processPendingMessages();
}

void showProgress(std::size_t i, TTagNameViews tagNames, ISearchStatus& status)
{
    if (i % kStatusInterval == 0) {
        status.displayProgress(i, tagNames.size());
        status.processPendingMessages();
    }
}

// Stores the results of the tags begin to end, scored by their whole names, in tag order,
// showing the progress every hundred tags. A result below the minimum is not even offered.
void storeWholeNameResults(TTagNameViews tagNames, std::size_t begin, std::size_t end, const std::int32_t* scores,
                           const std::int32_t* pcts, TSoftScoreRedux& scorer, ISearchStatus& status)
{
    for (std::size_t i = begin; i < end; ++i) {
        showProgress(i, tagNames, status);
        if (pcts[i - begin] >= scorer.minPctMaxScore)
            scorer.addScore(scores[i - begin], pcts[i - begin], tagNames[i]);
    }
}

// The results of a later term scored by whole tag names in an earlier term's pass over the
// tags, which then cuts each tag into words once for both terms. The results to be stored are
// held, in tag order, as each chunk of the pass is stored, on the calling thread while the next
// chunk is scored; the term's turn then only appends them.
struct ScoresAhead
{
    std::size_t termIndex;
    std::vector<TScoreRec> held;
};

// One term's scores and percentages of the texts of a chunk.
struct ChunkResults
{
    std::vector<std::int32_t> scores;
    std::vector<std::int32_t> pcts;

    void resize(std::size_t count)
    {
        scores.resize(count);
        pcts.resize(count);
    }
};

// One chunk of tags with the texts they are compared by: the tag names themselves, or, with a
// nested-tags prefix, what follows the prefix in the tags that carry it (tags without it, and
// nested tags with nothing after it, are skipped); and their scores once scored, against the
// query's term and against the terms scored ahead (whole names only).
class ScoredChunk
{
public:
    void collect(TTagNameViews tagNames, std::size_t begin, std::size_t end, const std::string& prefix,
                 std::size_t termsAhead)
    {
        m_begin = begin;
        m_end = end;
        m_whole = prefix.empty();
        if (m_whole)
            m_texts = tagNames.subspan(begin, end - begin);
        else
            collectNested(tagNames, prefix);
        own.resize(m_texts.size());
        ahead.resize(termsAhead);
        for (ChunkResults& results : ahead)
            results.resize(m_texts.size());
    }

    // Stores the chunk's results in tag order, showing the progress every hundred tags, and
    // holds those of the terms scored ahead.
    void store(TTagNameViews tagNames, std::span<ScoresAhead> termsAhead, TSoftScoreRedux& scorer,
               ISearchStatus& status) const
    {
        if (m_whole) {
            storeWholeNameResults(tagNames, m_begin, m_end, own.scores.data(), own.pcts.data(), scorer, status);
            for (std::size_t a = 0; a < termsAhead.size(); ++a)
                holdWholeNameResults(tagNames, ahead[a], scorer, termsAhead[a].held);
            return;
        }
        std::size_t k = 0;
        for (std::size_t i = m_begin; i < m_end; ++i) {
            showProgress(i, tagNames, status);
            for (; k < m_texts.size() && tagIndex(k) == i; ++k)
                scorer.addScore(own.scores[k], own.pcts[k], tagNames[i]);
        }
    }

    ChunkResults own;
    std::vector<ChunkResults> ahead;

    TTagNameViews texts() const { return m_texts; }
    std::size_t tagIndex(std::size_t k) const { return m_whole ? m_begin + k : m_tagIndexes[k]; }

private:
    void holdWholeNameResults(TTagNameViews tagNames, const ChunkResults& results, TSoftScoreRedux& scorer,
                              std::vector<TScoreRec>& held) const
    {
        for (std::size_t k = 0; k < m_texts.size(); ++k)
            if (results.pcts[k] >= scorer.minPctMaxScore)
                held.push_back(scorer.holdScore(results.scores[k], results.pcts[k], tagNames[m_begin + k]));
    }

    void collectNested(TTagNameViews tagNames, const std::string& prefix)
    {
        m_remainders.clear();
        m_tagIndexes.clear();
        for (std::size_t i = m_begin; i < m_end; ++i) {
            if (!StartsWith(tagNames[i], prefix, false))
                continue;
            auto [left, right] = SplitOnce(tagNames[i], prefix, true);
            if (right.empty())
                continue;
            m_remainders.push_back(std::move(right));
            m_tagIndexes.push_back(i);
        }
        // Views are taken only once the strings have stopped moving.
        m_remainderViews.assign(m_remainders.begin(), m_remainders.end());
        m_texts = m_remainderViews;
    }

    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    bool m_whole = true;
    TTagNameViews m_texts;
    std::vector<std::string> m_remainders;
    std::vector<std::string_view> m_remainderViews;
    std::vector<std::size_t> m_tagIndexes;
};

} // namespace

NestedTagsQuery applyNestedTagsRule(std::string_view term, std::string_view delimiter)
{
    const std::size_t at = delimiter.empty() ? std::string_view::npos : term.find(delimiter);
    if (at == std::string_view::npos)
        return {std::string(), std::string(term)};
    // The prefix ends with the delimiter's first character; a longer delimiter's remaining
    // characters begin the term.
    return {std::string(term.substr(0, at + 1)), std::string(term.substr(at + 1))};
}

std::string scoringProgressText(std::size_t index, std::size_t count)
{
    // A single tag has no last position to divide by: its one status reads 0.00, as the
    // first status of every longer list does.
    const std::size_t lastPosition = count > 1 ? count - 1 : 1;
    const long double percent = static_cast<long double>(index) / static_cast<long double>(lastPosition) * 100.0L;
    char text[64];
    std::snprintf(text, sizeof text, "%3.2Lf", percent);
    return text;
}

std::vector<bool> matchedTagLetters(const NestedTagsQuery& query, std::string_view tagName)
{
    std::vector<bool> marked(tagName.size(), false);
    if (!query.prefix.empty() && !StartsWith(tagName, query.prefix, false))
        return marked;
    const std::string_view compared = tagName.substr(query.prefix.size());
    const TMatchedLetters letters = matchedLetters(query.term, compared, true, true);
    std::copy(letters.marked.begin(), letters.marked.end(),
              marked.begin() + static_cast<std::ptrdiff_t>(query.prefix.size()));
    return marked;
}

void configureSearchScorer(TSoftScoreRedux& scorer)
{
    scorer.bDecayColumnWeights = true;
    scorer.bCompareWordByWord = true;
    scorer.minPctMaxScore = kSearchMinPctMaxScore;
}

std::string prepareScoreReportPath()
{
    const std::string folder = getAppDataDir_local("scores", "");
    // Tag names are private: the folders made here are their owner's alone.
    std::string failedPart;
    if (makeFoldersOwnerOnly(folder, failedPart) != 0)
        throw EBrindleError("TfrmMainSorrel.cmdSearchClick", "Unable to create the following directory: " + folder);
    return folder + "SoftTags.txt";
}

std::vector<std::string_view> tagNameViews(const TDynamicStringArray& tagNames)
{
    return {tagNames.begin(), tagNames.end()};
}

namespace {

// Scores every tag against the query's term, storing the results in tag order; terms scored
// ahead (whole names only, as is the query then) are scored in the same pass, their results held.
void scoreQuery(const NestedTagsQuery& query, const TDynamicStringArray& searchTerms, std::span<ScoresAhead> ahead,
                TTagNameViews tagNames, TSoftScoreRedux& scorer, ISearchStatus& status)
{
    showStatusAndPump(status, "Scoring Tag: " + query.term);

    // Two chunks in flight: while one is scored, the results of the one before are stored.
    ScoredChunk chunks[2];
    ScoredChunk* previous = nullptr;
    std::vector<TSoftScoreRedux::TTermBatch> batches(1 + ahead.size());
    for (std::size_t begin = 0; begin < tagNames.size(); begin += kScoringChunk) {
        ScoredChunk& current = chunks[begin / kScoringChunk % 2];
        const std::size_t end = std::min(tagNames.size(), begin + kScoringChunk);
        current.collect(tagNames, begin, end, query.prefix, ahead.size());
        batches[0] = {query.term, current.own.scores, current.own.pcts};
        for (std::size_t a = 0; a < ahead.size(); ++a)
            batches[1 + a] = {searchTerms[ahead[a].termIndex], current.ahead[a].scores, current.ahead[a].pcts};
        scorer.scoreBatch(batches, current.texts(), [&] {
            if (previous)
                previous->store(tagNames, ahead, scorer, status);
        });
        // A cancelled batch is left part scored: none of it may be stored.
        if (scorer.cancelToken != nullptr && scorer.cancelToken->isCancelled())
            throw TSearchCancelled{};
        previous = &current;
    }
    if (previous)
        previous->store(tagNames, ahead, scorer, status);

    showStatusAndPump(status, "FINISHED Scoring Tag: " + query.term);
}

// The held results go in at once; the progress is shown as a pass over the tags shows it.
void storeScoresAhead(const NestedTagsQuery& query, const ScoresAhead& ahead, TTagNameViews tagNames,
                      TSoftScoreRedux& scorer, ISearchStatus& status)
{
    showStatusAndPump(status, "Scoring Tag: " + query.term);
    for (std::size_t i = 0; i < tagNames.size(); i += kStatusInterval)
        showProgress(i, tagNames, status);
    scorer.addHeldScores(ahead.held);
    showStatusAndPump(status, "FINISHED Scoring Tag: " + query.term);
}

} // namespace

std::size_t TScoredTerms::termOfStoreNumber(std::size_t storeNumber) const
{
    return static_cast<std::size_t>(std::upper_bound(storedEnds.begin(), storedEnds.end(), storeNumber)
                                    - storedEnds.begin());
}

TScoredTerms doScoreTags(const TDynamicStringArray& searchTerms, TTagNameViews tagNames,
                         const TDelimiterReader& delimiter, TSoftScoreRedux& scorer, ISearchStatus& status)
{
    TScoredTerms scored;
    scorer.reserveScores(searchTerms.size() * tagNames.size());
    // The delimiter is read once per term, when the term's turn comes. A term scored by whole
    // tag names also scores the later terms that the delimiter of the moment leaves whole; a
    // later term whose turn finds it still whole (then its query is the term itself, whatever
    // the delimiter) stores those scores instead of scoring again.
    std::vector<ScoresAhead> ahead;
    const auto scoredAhead = [&ahead](std::size_t t) {
        return std::find_if(ahead.begin(), ahead.end(), [t](const ScoresAhead& a) { return a.termIndex == t; });
    };
    for (std::size_t t = 0; t < searchTerms.size(); ++t) {
        const std::string currentDelimiter = delimiter();
        const NestedTagsQuery query = applyNestedTagsRule(searchTerms[t], currentDelimiter);
        scored.queries.push_back(query);
        if (const auto held = scoredAhead(t); query.prefix.empty() && held != ahead.end()) {
            storeScoresAhead(query, *held, tagNames, scorer, status);
            scored.storedEnds.push_back(scorer.storedCount());
            continue;
        }
        std::vector<ScoresAhead> along;
        for (std::size_t later = t + 1; query.prefix.empty() && later < searchTerms.size(); ++later)
            if (scoredAhead(later) == ahead.end()
                && applyNestedTagsRule(searchTerms[later], currentDelimiter).prefix.empty())
                along.push_back({later, {}});
        scoreQuery(query, searchTerms, along, tagNames, scorer, status);
        scored.storedEnds.push_back(scorer.storedCount());
        std::move(along.begin(), along.end(), std::back_inserter(ahead));
    }
    return scored;
}

void doScoreOneTag(std::string_view searchTerm, TTagNameViews tagNames, std::string_view delimiter,
                   TSoftScoreRedux& scorer, ISearchStatus& status)
{
    scoreQuery(applyNestedTagsRule(searchTerm, delimiter), {}, {}, tagNames, scorer, status);
}

TDynamicTagViewArray buildTagViews(const TDynamicScoreRecArray& sortedScores)
{
    constexpr std::size_t kHighlightedPositions = 10;
    TDynamicTagViewArray views;
    views.reserve(sortedScores.size());
    for (std::size_t p = 0; p < sortedScores.size(); ++p) {
        const TScoreRec& rec = sortedScores[p];
        const bool highlighted = p < kHighlightedPositions || rec.pctMaxScore == 100;
        views.push_back({std::string(rec.details), highlighted ? "Verdana" : "Arial", highlighted ? clBlue : clBlack});
    }
    return views;
}

} // namespace brindle
