// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/CancelToken.h"
#include "common/DateTime.h"
#include "common/Types.h"
#include "searchrun/SearchScoring.h"
#include "settings/SettingsStore.h"
#include "tagcloud/CvxMath.h"
#include "tagcloud/TagView.h"

namespace brindle {

class TEvernoteWindowsAPI;

// Everything one SEARCH works from, taken when the button is clicked.
struct TSearchRequest
{
    // The texts of the login edits and of the Tag 1, Tag 2 and Tag 3 edits, exactly as they stand.
    std::string userName;
    std::string password;
    std::array<std::string, 3> sourceTags;
    // The delimiter edit, read when the run saves it and again for each term, on the worker: the
    // user may change it while the run scores.
    TDelimiterReader delimiter;
    // The notes client access; null when the window's start-up did not create it.
    TEvernoteWindowsAPI* evernote = nullptr;
};

// Where a run keeps what it saves: the settings file and the score report.
class ISearchSettings
{
public:
    virtual ~ISearchSettings() = default;
    virtual void saveQueryTag(std::string_view controlName, std::string_view text) = 0;
    virtual void saveNestedTagsDelimiter(std::string_view text) = 0;
    virtual TLoginSaveOutcome saveLoginDetails(const std::string& userName, const std::string& password) = 0;
    virtual std::string scoreReportPath() = 0;
};

// The settings store's routines of the same names, and the report in the "scores" folder
// (created when missing) unless another path is given.
class TStoredSearchSettings final : public ISearchSettings
{
public:
    explicit TStoredSearchSettings(std::optional<std::string> reportPath = std::nullopt)
        : m_reportPath(std::move(reportPath))
    {
    }

    void saveQueryTag(std::string_view controlName, std::string_view text) override;
    void saveNestedTagsDelimiter(std::string_view text) override;
    TLoginSaveOutcome saveLoginDetails(const std::string& userName, const std::string& password) override;
    std::string scoreReportPath() override;

private:
    std::optional<std::string> m_reportPath;
};

// The ranked results as the list shows them: each row's score, and which term it scored
// against (an index into queries, the terms as the nested-tags rule applied them), so that the
// list can mark the letters that matched that term.
struct TRankedRows
{
    TDynamicScoreRecArray scores;
    std::vector<std::uint8_t> termOfRow;
    std::vector<NestedTagsQuery> queries;
};

// A ranking of the names the last SEARCH fetched against what the edits hold now: the rows, the
// cloud's best views, and the fetch it ranked.
struct TLiveResults
{
    TRankedRows rows;
    TDynamicTagViewArray tagViews;
    // The sphere's points for two views or more, worked out on the worker (a thousand spreading
    // passes), the one nearest the viewer first, for the best tag; empty for fewer.
    TDynamicCVXVec3DRealArray spherePoints;
    std::size_t fetchedCount = 0;
    TDateTime fetchedAt = 0.0;
};

// What the status line says after a live ranking, e.g. "Live results of the 2000 tag names
// fetched at 14:35:10: 37 scored 30 % or more. SEARCH fetches the names again.".
std::string liveResultsStatusText(std::size_t scored, std::size_t fetchedCount, TDateTime fetchedAt);

// Where the two halves of a run go. The scoring, the ranking and the report are work for a
// worker, which does one piece after another in the order given; what they show comes back as
// calls on the window's thread, run in the order posted. The login and the fetch of the tag names
// stay on the window's thread, where the notes client's automation object lives.
class ISearchThreads
{
public:
    virtual ~ISearchThreads() = default;
    virtual void runOnWorker(std::function<void()> work) = 0;
    virtual void runOnWindowThread(std::function<void()> call) = 0;
};

// Both halves at once, on the calling thread: the command line's run, which has no window to
// keep answering, and the run's own tests.
class TInlineSearchThreads final : public ISearchThreads
{
public:
    void runOnWorker(std::function<void()> work) override { work(); }
    void runOnWindowThread(std::function<void()> call) override { call(); }
};

// What a run shows: the status and progress (ISearchStatus, shown on the window's thread), its
// message boxes, the SEARCHING light, the cloud and the ranked list. A front end without a cloud
// leaves the cloud's operations as they are.
class ISearchResultsView : public ISearchStatus
{
public:
    // A modal box with the text, the title, the information icon and one OK button.
    virtual void showMessageBox(const std::string& text, const std::string& title) = 0;

    virtual void turnOnSearchingIndicator() = 0;
    virtual void turnOffSearchingIndicator() = 0;

    // The cloud: a sphere of two views or more, loaded at the viewer's current size; fewer than
    // two, the one tag alone or nothing; then its animation started.
    virtual void loadTagCloudViewer(const TDynamicTagViewArray& tagViews);
    virtual void showFewTagViews(const TDynamicTagViewArray& tagViews);
    virtual void startTagCloudViewer();

    // Replaces the list's rows by one row per score, in ranking order, and selects the first.
    virtual void showRankedList(const TDynamicScoreRecArray& sortedScores) = 0;
    // The same with the terms each row scored against; by default the rows alone.
    virtual void showRankedRows(const TRankedRows& rows);

    // Shows a live ranking of the fetched names: the list and the cloud refilled, the front tag
    // and the selection on the new best. Nothing else of the run's: no report, no settings.
    virtual void showLiveResults(const TLiveResults& results);

    // Tells the user that the login was stored only weakly (see TLoginSaveOutcome); the window
    // puts it in its status line, in red.
    virtual void showWeakLoginNotice(const std::string& text);
};

// Appends the edit's trimmed text to the search terms unless it is blank. A null text stands
// for a missing edit and raises "(addSrcTag) The source edit control is unassigned.".
void addSrcTag(TDynamicStringArray& searchTerms, const std::string* editText);

// The longest search term, in characters. A term is scored against itself for the percentages,
// at a cost that grows with the square of its length; terms come from one-line edits, and no tag
// name calls for a longer one.
inline constexpr std::size_t kMaxSearchTermCharacters = 1000;

// What the user reads when a term is longer than that: empty when no term is.
std::string tooLongSearchTermText(const TDynamicStringArray& searchTerms);

// A ranked list row's caption: the percentage as a decimal integer, written into the buffer.
std::string_view rankedRowCaption(std::int32_t pctMaxScore, std::array<char, 12>& buffer);

// "Currently selected tag: " and the tag in upper case (ASCII letters; other bytes unchanged).
std::string selectedTagStatusText(std::string_view tag);

// The status a search that scored fewer than two tags ends with.
std::string fewTagsStatusText(std::size_t scoredTags);

// The SEARCH button's work for one window. Holds whether a login has succeeded: the program
// logs in once per run of the program, so later searches skip the login even when the login
// edits have changed since. Lives on the window's thread; its scoring goes to the threads' worker.
class TSearchRun
{
public:
    TSearchRun(ISearchResultsView& view, ISearchSettings& settings);
    TSearchRun(ISearchResultsView& view, ISearchSettings& settings, ISearchThreads& threads);

    // The run of the window's cmdSearchClick. Checks the input (a message box and nothing else
    // when some is missing), saves the search terms, the delimiter and, after the first login,
    // the login, and fetches the tag names; then, on the worker, scores every tag name against
    // every term and writes the score report, and back on the window's thread fills the cloud
    // (the best kMaxCloudTags) and the list (all). Raises what fails on the window's thread here,
    // and what fails on the worker where its results come back; the searching indicator is off
    // again whatever happens.
    //
    // A run begun meanwhile (a SEARCH, or a live ranking of what the user typed) cancels the work
    // of this one: its scoring stops at the next block, and nothing of it reaches the report, the
    // views or the status line. The newer run's terms are the ones the edits and the settings hold.
    void cmdSearchClick(const TSearchRequest& request);

    // Ranks the names the last SEARCH fetched against the terms the edits hold now, on the
    // worker, for the view's showLiveResults: no login, no fetch, no report, nothing saved. Does
    // nothing, and answers false, before the first fetch, while a SEARCH runs, or when no term
    // (or one too long) is typed. Cancels the work of the run before it.
    bool rankFetchedNames(const std::array<std::string, 3>& sourceTags, const std::string& delimiter);

    // Logs in through the notes client access unless a login already succeeded, then stores the
    // trimmed login. When it could be stored only weakly, the view is told so once the search's
    // results are shown, where no status of the run covers it at once.
    void LogInToEvernote(TEvernoteWindowsAPI* evernote, const std::string& userName, const std::string& password);

    bool isLoggedIn() const { return m_isLoggedIn; }
    bool hasFetchedNames() const { return m_fetched != nullptr; }
    // SEARCH runs begun and not yet ended (their indicator not yet put out).
    int activeSearches() const { return m_activeSearches; }

    // Cancels whatever work is under way; a window that closes does so before its worker ends.
    void cancel();

    // The run from the scoring on, with a fresh scorer: scores the tag names against the terms,
    // writes the report and fills the cloud and the list. The SEARCH button comes here after
    // its login; the command line comes here straight with the names of a tag file, which must
    // live until the run's results are shown.
    void scoreAndShowTags(const TDynamicStringArray& searchTerms, std::span<const std::string_view> tagNames,
                          const TDelimiterReader& delimiter);

private:
    struct TFetchedNames;
    struct TSearchOutcome;

    std::shared_ptr<TCancelToken> takeOver();
    std::shared_ptr<const TFetchedNames> fetchTagNames(const TSearchRequest& request);
    void scoreInBackground(const std::shared_ptr<TCancelToken>& token, const TDynamicStringArray& searchTerms,
                           std::shared_ptr<const void> namesOwner, TTagNameViews tagNames,
                           const TDelimiterReader& delimiter, bool search);
    std::shared_ptr<TSearchOutcome> scoreRankAndReport(const std::shared_ptr<TCancelToken>& token,
                                                       const TDynamicStringArray& searchTerms, TTagNameViews tagNames,
                                                       const TDelimiterReader& delimiter);
    void finishScoring(const TCancelToken& token, const std::shared_ptr<TSearchOutcome>& outcome,
                       const std::exception_ptr& error, bool search);
    void endSearch();
    void showScores(const TSearchOutcome& outcome);

    ISearchResultsView& m_view;
    ISearchSettings& m_settings;
    ISearchThreads& m_threads;
    bool m_isLoggedIn = false;
    // The weak-storage notice of the login's save, until a run ends and shows it. The login is
    // saved once per run of the program, so the notice comes once too.
    std::optional<std::string> m_weakLoginNotice;
    // The token of the newest work; a newer run raises it.
    std::shared_ptr<TCancelToken> m_current;
    // The names the last SEARCH fetched, for live rankings.
    std::shared_ptr<const TFetchedNames> m_fetched;
    int m_activeSearches = 0;
};

} // namespace brindle
