// SPDX-License-Identifier: GPL-3.0-or-later
#include "searchrun/SearchScoring.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <vector>

#include "common/AppFolders.h"
#include "common/BrindleError.h"
#include "common/FileIO.h"
#include "common/TextHelpers.h"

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

// The scores of a later term scored by whole tag names, worked out in an earlier term's pass
// over the tags: each tag is then cut into words once for both terms. The arrays are not
// cleared first: the scoring writes every element.
struct ScoresAhead
{
    ScoresAhead(std::size_t term, std::size_t tagCount)
        : termIndex(term)
        , scores(std::make_unique_for_overwrite<std::int32_t[]>(tagCount))
        , pcts(std::make_unique_for_overwrite<std::int32_t[]>(tagCount))
    {
    }

    std::size_t termIndex;
    std::unique_ptr<std::int32_t[]> scores;
    std::unique_ptr<std::int32_t[]> pcts;
};

// One chunk of tags with the texts they are compared by: the tag names themselves, or, with a
// nested-tags prefix, what follows the prefix in the tags that carry it (tags without it, and
// nested tags with nothing after it, are skipped); and their scores once scored.
class ScoredChunk
{
public:
    void collect(TTagNameViews tagNames, std::size_t begin, std::size_t end, const std::string& prefix)
    {
        m_begin = begin;
        m_end = end;
        m_whole = prefix.empty();
        if (m_whole)
            m_texts = tagNames.subspan(begin, end - begin);
        else
            collectNested(tagNames, prefix);
        scores.resize(m_texts.size());
        pcts.resize(m_texts.size());
    }

    // Stores the chunk's results in tag order, showing the progress every hundred tags.
    void store(TTagNameViews tagNames, TSoftScoreRedux& scorer, ISearchStatus& status) const
    {
        if (m_whole) {
            storeWholeNameResults(tagNames, m_begin, m_end, scores.data(), pcts.data(), scorer, status);
            return;
        }
        std::size_t k = 0;
        for (std::size_t i = m_begin; i < m_end; ++i) {
            showProgress(i, tagNames, status);
            for (; k < m_texts.size() && tagIndex(k) == i; ++k)
                scorer.addScore(scores[k], pcts[k], tagNames[i]);
        }
    }

    std::vector<std::int32_t> scores;
    std::vector<std::int32_t> pcts;

    TTagNameViews texts() const { return m_texts; }
    std::size_t tagIndex(std::size_t k) const { return m_whole ? m_begin + k : m_tagIndexes[k]; }

private:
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
// ahead (whole names only, as is the query then) are scored in the same pass.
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
        current.collect(tagNames, begin, end, query.prefix);
        batches[0] = {query.term, current.scores, current.pcts};
        for (std::size_t a = 0; a < ahead.size(); ++a)
            batches[1 + a] = {searchTerms[ahead[a].termIndex],
                              {ahead[a].scores.get() + begin, end - begin},
                              {ahead[a].pcts.get() + begin, end - begin}};
        scorer.scoreBatch(batches, current.texts(), [&] {
            if (previous)
                previous->store(tagNames, scorer, status);
        });
        previous = &current;
    }
    if (previous)
        previous->store(tagNames, scorer, status);

    showStatusAndPump(status, "FINISHED Scoring Tag: " + query.term);
}

void storeScoresAhead(const NestedTagsQuery& query, const ScoresAhead& ahead, TTagNameViews tagNames,
                      TSoftScoreRedux& scorer, ISearchStatus& status)
{
    showStatusAndPump(status, "Scoring Tag: " + query.term);
    storeWholeNameResults(tagNames, 0, tagNames.size(), ahead.scores.get(), ahead.pcts.get(), scorer, status);
    showStatusAndPump(status, "FINISHED Scoring Tag: " + query.term);
}

} // namespace

void doScoreTags(const TDynamicStringArray& searchTerms, TTagNameViews tagNames, const TDelimiterReader& delimiter,
                 TSoftScoreRedux& scorer, ISearchStatus& status)
{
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
        if (const auto scored = scoredAhead(t); query.prefix.empty() && scored != ahead.end()) {
            storeScoresAhead(query, *scored, tagNames, scorer, status);
            continue;
        }
        std::vector<ScoresAhead> along;
        for (std::size_t later = t + 1; query.prefix.empty() && later < searchTerms.size(); ++later)
            if (scoredAhead(later) == ahead.end()
                && applyNestedTagsRule(searchTerms[later], currentDelimiter).prefix.empty())
                along.emplace_back(later, tagNames.size());
        scoreQuery(query, searchTerms, along, tagNames, scorer, status);
        std::move(along.begin(), along.end(), std::back_inserter(ahead));
    }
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
