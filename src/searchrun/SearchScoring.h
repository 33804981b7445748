// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/Types.h"
#include "scoring/SoftScoreRedux.h"
#include "tagcloud/TagView.h"

namespace brindle {

// The progress text for the tag at position index of count tags ("%3.2f" of the percentage).
std::string scoringProgressText(std::size_t index, std::size_t count);

// What the scoring half of a search needs from whoever drives it: the window shows the
// status in its status bar; the command line draws a progress bar. processPendingMessages is
// where the scoring may be stopped: a run's own status raises TSearchCancelled there once the
// run is cancelled.
class ISearchStatus
{
public:
    virtual ~ISearchStatus() = default;
    virtual void displayStatusMessage(const std::string& text, TColor color) = 0;
    virtual void processPendingMessages() = 0;

    // The scoring has reached the tag at position index of count. Shown as a status message
    // with scoringProgressText unless the driver shows progress its own way.
    virtual void displayProgress(std::size_t index, std::size_t count)
    {
        displayStatusMessage(scoringProgressText(index, count), clBlack);
    }
};

// Unwinds a run whose cancel token was raised (a newer search, or a newer ranking of the names
// typed into the edits, took over); caught where the run began, so it never reaches the user.
struct TSearchCancelled
{
};

// The cloud shows at most this many of the best tags; the list shows all of them.
inline constexpr std::size_t kMaxCloudTags = 50;

// A search keeps the tags that score at least this percentage of the best possible score.
inline constexpr std::int32_t kSearchMinPctMaxScore = 30;

// A search term after the nested-tags rule: only tags starting with prefix are scored, by
// their text after the prefix, against term. An empty prefix means every tag, whole.
struct NestedTagsQuery
{
    std::string prefix;
    std::string term;

    bool operator==(const NestedTagsQuery&) const = default;
};

NestedTagsQuery applyNestedTagsRule(std::string_view term, std::string_view delimiter);

// The bytes of a tag name that made its score against the query's term, as a search scores it
// (see matchedLetters): with a nested-tags prefix, among the letters after the prefix. One flag
// per byte of the name; none set for a name the query does not score.
std::vector<bool> matchedTagLetters(const NestedTagsQuery& query, std::string_view tagName);

// Sets the options a search scores with: decaying weights, word by word, threshold 30.
void configureSearchScorer(TSoftScoreRedux& scorer);

// Creates the report folder <app-data>/CorvanexInc/<program>/scores/ with its parents and
// returns the report's full path.
std::string prepareScoreReportPath();

// The tag names a search scores, as views: the caller keeps the names alive, whether they
// came from the notes client or straight from a tag file read whole.
using TTagNameViews = std::span<const std::string_view>;

std::vector<std::string_view> tagNameViews(const TDynamicStringArray& tagNames);

// The nested-tags delimiter is read afresh for each term: the user may change the delimiter edit
// while a search scores. Called on the thread that scores.
using TDelimiterReader = std::function<std::string()>;

// What scoring the terms made of them: each term's query (the nested-tags rule as the
// delimiter of its turn applied it) and how many results were stored once its turn ended. The
// results are stored term after term, so a stored result belongs to the first term whose count
// exceeds its store number.
struct TScoredTerms
{
    std::vector<NestedTagsQuery> queries;
    std::vector<std::size_t> storedEnds;

    std::size_t termOfStoreNumber(std::size_t storeNumber) const;
};

TScoredTerms doScoreTags(const TDynamicStringArray& searchTerms, TTagNameViews tagNames,
                         const TDelimiterReader& delimiter, TSoftScoreRedux& scorer, ISearchStatus& status);

void doScoreOneTag(std::string_view searchTerm, TTagNameViews tagNames, std::string_view delimiter,
                   TSoftScoreRedux& scorer, ISearchStatus& status);

// The ranking as the cloud shows it, in the scorer's order.
TDynamicTagViewArray buildTagViews(const TDynamicScoreRecArray& sortedScores);

} // namespace brindle
