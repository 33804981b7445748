#include "app/SearchScoring.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/AppFolders.h"
#include "common/BrindleError.h"
#include "common/TextHelpers.h"

namespace brindle {

namespace {

constexpr std::size_t kStatusInterval = 100;

// Tags are scored a chunk at a time so that the scorer can spread one chunk over both
// cores; the stored order stays the tags' order because the chunk is stored afterwards,
// in order, on the calling thread.
constexpr std::size_t kScoringChunk = 8192;

constexpr std::int32_t kSearchMinPctMaxScore = 30;

// The texts of one chunk that are compared with the term, and which tag each belongs to.
struct ChunkTexts
{
    std::vector<std::string> remainders; // owned texts after a nested-tags prefix
    std::vector<std::string_view> texts;
    std::vector<std::size_t> tagIndexes;
    std::vector<std::int32_t> scores;
    std::vector<std::int32_t> pcts;

    void clear()
    {
        remainders.clear();
        texts.clear();
        tagIndexes.clear();
    }
};

// Picks the text each tag of [begin, end) is compared by; tags outside the prefix, and
// nested tags with nothing after the prefix, are skipped.
void collectChunk(const TDynamicStringArray& tagNames, std::size_t begin, std::size_t end, const std::string& prefix,
                  ChunkTexts& chunk)
{
    chunk.clear();
    if (prefix.empty()) {
        for (std::size_t i = begin; i < end; ++i) {
            chunk.texts.emplace_back(tagNames[i]);
            chunk.tagIndexes.push_back(i);
        }
        return;
    }
    for (std::size_t i = begin; i < end; ++i) {
        if (!StartsWith(tagNames[i], prefix, false))
            continue;
        auto [left, right] = SplitOnce(tagNames[i], prefix, true);
        if (right.empty())
            continue;
        chunk.remainders.push_back(std::move(right));
        chunk.tagIndexes.push_back(i);
    }
    // Views are taken only once the vector has stopped growing.
    if (!chunk.remainders.empty())
        chunk.texts.assign(chunk.remainders.begin(), chunk.remainders.end());
}

void showStatus(ISearchStatus& status, const std::string& text)
{
    status.displayStatusMessage(text, clBlack);
    status.processPendingMessages();
}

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
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder))
        throw EBrindleError("(TfrmMainSorrel.cmdSearchClick) Unable to create the following directory: " + folder);
    return folder + "SoftTags.txt";
}

void doScoreTags(const TDynamicStringArray& searchTerms, const TDynamicStringArray& tagNames,
                 std::string_view delimiter, TSoftScoreRedux& scorer, ISearchStatus& status)
{
    for (const std::string& term : searchTerms)
        doScoreOneTag(term, tagNames, delimiter, scorer, status);
}

void doScoreOneTag(std::string_view searchTerm, const TDynamicStringArray& tagNames, std::string_view delimiter,
                   TSoftScoreRedux& scorer, ISearchStatus& status)
{
    const NestedTagsQuery query = applyNestedTagsRule(searchTerm, delimiter);
    showStatus(status, "Scoring Tag: " + query.term);

    ChunkTexts chunk;
    for (std::size_t begin = 0; begin < tagNames.size(); begin += kScoringChunk) {
        const std::size_t end = std::min(tagNames.size(), begin + kScoringChunk);
        collectChunk(tagNames, begin, end, query.prefix, chunk);
        chunk.scores.resize(chunk.texts.size());
        chunk.pcts.resize(chunk.texts.size());
        scorer.scoreBatch(query.term, chunk.texts, chunk.scores, chunk.pcts);

        std::size_t next = 0;
        for (std::size_t i = begin; i < end; ++i) {
            if (i % kStatusInterval == 0)
                showStatus(status, scoringProgressText(i, tagNames.size()));
            if (next < chunk.tagIndexes.size() && chunk.tagIndexes[next] == i) {
                scorer.addScore(chunk.scores[next], chunk.pcts[next], tagNames[i]);
                ++next;
            }
        }
    }

    showStatus(status, "FINISHED Scoring Tag: " + query.term);
}

TDynamicTagViewArray buildTagViews(const TDynamicScoreRecArray& sortedScores)
{
    constexpr std::size_t kHighlightedPositions = 10;
    TDynamicTagViewArray views;
    views.reserve(sortedScores.size());
    for (std::size_t p = 0; p < sortedScores.size(); ++p) {
        const TScoreRec& rec = sortedScores[p];
        const bool highlighted = p < kHighlightedPositions || rec.pctMaxScore == 100;
        views.push_back({rec.details, highlighted ? "Verdana" : "Arial", highlighted ? clBlue : clBlack});
    }
    return views;
}

TListRowArray buildListRows(const TDynamicScoreRecArray& sortedScores)
{
    TListRowArray rows;
    rows.reserve(sortedScores.size());
    for (const TScoreRec& rec : sortedScores)
        rows.push_back({std::to_string(rec.pctMaxScore), rec.details});
    return rows;
}

} // namespace brindle
