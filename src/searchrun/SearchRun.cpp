// SPDX-License-Identifier: GPL-3.0-or-later
#include "searchrun/SearchRun.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>

#include "common/BrindleError.h"
#include "common/CheckedMath.h"
#include "common/ClosingStep.h"
#include "common/FileIO.h"
#include "common/TextHelpers.h"
#include "evernote/Evernote.h"
#include "scoring/SoftScoreRedux.h"
#include "settings/SettingsStore.h"
#include "tagcloud/SpherePoints.h"

namespace brindle {

namespace {

// Title shared by the two message boxes that ask for a missing user name or password.
constexpr const char* kLoginDetailsTitle = "Login Details Needed";

// Shows a status in black straight on the view; showScores uses it on the window's thread, where
// no posting through TWorkerStatus is needed.
void showStatus(ISearchStatus& status, const std::string& text)
{
    status.displayStatusMessage(text, clBlack);
}

// The state of a status shown from the worker. Statuses come every hundred tags, far more often
// than anyone reads them: while one waits to be shown on the window's thread, a newer one takes
// its place instead of queueing behind it.
struct TPendingStatus
{
    // Guards every field below; the worker writes them and the window's thread reads them.
    std::mutex mutex;
    // True while a call is queued on the window's thread and has not yet taken its copy; further
    // statuses then only overwrite the fields.
    bool posted = false;
    // Chooses which of the two kinds is shown; only the last kind set survives, so a message
    // followed by a progress before the call runs shows only the progress.
    bool isProgress = false;
    std::string text;
    TColor color = clBlack;
    std::size_t index = 0;
    std::size_t count = 0;
};

// The run's status as the worker sees it: shown on the window's thread unless the run was
// cancelled meanwhile, and a cancel seen at every point where the scoring would pump the
// window's events.
class TWorkerStatus final : public ISearchStatus
{
public:
    // The token is shared with the run, so a cancel made on the window's thread is seen here on
    // the worker.
    TWorkerStatus(ISearchStatus& view, ISearchThreads& threads, std::shared_ptr<TCancelToken> token)
        : m_view(view)
        , m_threads(threads)
        , m_token(std::move(token))
    {
    }

    void displayStatusMessage(const std::string& text, TColor color) override
    {
        post([&](TPendingStatus& pending) {
            pending.isProgress = false;
            pending.text = text;
            pending.color = color;
        });
    }
    void displayProgress(std::size_t index, std::size_t count) override
    {
        post([&](TPendingStatus& pending) {
            pending.isProgress = true;
            pending.index = index;
            pending.count = count;
        });
    }
    // Pumps nothing: it throws TSearchCancelled once the token is raised, which unwinds the
    // scoring to the catch in scoreInBackground.
    void processPendingMessages() override
    {
        if (m_token->isCancelled())
            throw TSearchCancelled{};
    }

private:
    // Applies set under the lock and queues a call only when none is pending; a pending call reads
    // the newest fields when it runs, so statuses never queue up.
    template <class TSet>
    void post(TSet&& set)
    {
        {
            const std::lock_guard lock(m_pending->mutex);
            set(*m_pending);
            if (m_pending->posted)
                return;
            m_pending->posted = true;
        }
        // The pending state and the token are captured by shared pointer, so the queued call can
        // still use them after this TWorkerStatus, which ends with scoreRankAndReport, is gone.
        m_threads.runOnWindowThread([pending = m_pending, token = m_token, &view = m_view] {
            TPendingStatus shown;
            {
                const std::lock_guard lock(pending->mutex);
                // Cleared under the same lock as the copy, so a status set after the copy queues a
                // new call rather than being lost: progress 100 queued, copied, then progress 200
                // set, which posts again.
                pending->posted = false;
                shown.isProgress = pending->isProgress;
                shown.text = pending->text;
                shown.color = pending->color;
                shown.index = pending->index;
                shown.count = pending->count;
            }
            // Checked after the copy, so a run cancelled before its call runs shows nothing.
            if (token->isCancelled())
                return;
            if (shown.isProgress)
                view.displayProgress(shown.index, shown.count);
            else
                view.displayStatusMessage(shown.text, shown.color);
        });
    }

    ISearchStatus& m_view;
    ISearchThreads& m_threads;
    std::shared_ptr<TCancelToken> m_token;
    std::shared_ptr<TPendingStatus> m_pending = std::make_shared<TPendingStatus>();
};

// A live ranking shows no status of its own scoring; it only stops when cancelled.
class TCancelWatch final : public ISearchStatus
{
public:
    // Holds the token by reference; the worker's lambda in rankFetchedNames keeps the token alive
    // for as long as this lives.
    explicit TCancelWatch(const TCancelToken& token)
        : m_token(token)
    {
    }
    // Live rankings drop their statuses and progress.
    void displayStatusMessage(const std::string&, TColor) override { }
    void displayProgress(std::size_t, std::size_t) override { }
    void processPendingMessages() override
    {
        if (m_token.isCancelled())
            throw TSearchCancelled{};
    }

private:
    const TCancelToken& m_token;
};

TInlineSearchThreads& inlineSearchThreads()
{
    // One instance, made on first use and shared by every TSearchRun built without threads of its
    // own.
    static TInlineSearchThreads threads;
    return threads;
}

// The ranking as the list and the cloud show it, with each row's term.
TRankedRows rankScores(TSoftScoreRedux& scorer, TScoredTerms scored)
{
    // termOfRow runs parallel to scores: the entry at each rank is the term index of the store
    // number at that rank, narrowed to a byte.
    TRankedRows rows{scorer.getSortedScoresArray(), {}, std::move(scored.queries)};
    const std::vector<std::size_t>& storeNumbers = scorer.rankedStoreNumbers();
    rows.termOfRow.reserve(storeNumbers.size());
    for (const std::size_t number : storeNumbers)
        rows.termOfRow.push_back(static_cast<std::uint8_t>(scored.termOfStoreNumber(number)));
    return rows;
}

TDynamicTagViewArray cloudViews(const TDynamicScoreRecArray& sortedScores)
{
    // The cloud takes only the first kMaxCloudTags of the ranked scores; with 37 scores it takes
    // all 37.
    return buildTagViews(TDynamicScoreRecArray(
        sortedScores.begin(),
        sortedScores.begin() + static_cast<std::ptrdiff_t>(std::min(sortedScores.size(), kMaxCloudTags))));
}

// Points for a sphere of count tags, the one nearest the viewer (least depth) first, so that the
// best tag comes to the front; none for fewer than two.
TDynamicCVXVec3DRealArray frontFirstSpherePoints(std::size_t count)
{
    TDynamicCVXVec3DRealArray points;
    if (count < 2)
        return points;
    // Only the nearest point is swapped to the front; the point that was first takes its place and
    // the rest keep their order.
    TCalcEntropicSphere3DPoints(checkedInt32(count)).getAryPoints3D_Raw(points);
    std::iter_swap(points.begin(),
                   std::min_element(points.begin(), points.end(),
                                    [](const CVX_Vec3D& a, const CVX_Vec3D& b) { return a.Z < b.Z; }));
    return points;
}

// The time of day of a date-time, as hh:mm:ss.
std::string timeOfDayText(TDateTime at)
{
    // The whole part counts days, so the fraction is the time of day: 0.5 gives 43200 seconds,
    // 12:00:00.
    const double fraction = at - std::floor(at);
    // A fraction that rounds up to a full day (23:59:59.6) wraps to 00:00:00 rather than reading
    // 24:00:00.
    const auto seconds = static_cast<long>(std::lround(fraction * 86400.0)) % 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

// routine names the caller in the error raised for a null API.
TEvernoteWindowsAPI& requireEvernoteApi(TEvernoteWindowsAPI* api, std::string_view routine)
{
    if (api == nullptr)
        throw EBrindleError(routine, "The Evernote API object is unassigned.");
    return *api;
}

} // namespace

void TStoredSearchSettings::saveQueryTag(std::string_view controlName, std::string_view text)
{
    brindle::saveQueryTag(controlName, text);
}

void TStoredSearchSettings::saveNestedTagsDelimiter(std::string_view text)
{
    brindle::saveNestedTagsDelimiter(text);
}

TLoginSaveOutcome TStoredSearchSettings::saveLoginDetails(const std::string& userName, const std::string& password)
{
    return brindle::saveLoginDetails(userName, password);
}

std::string TStoredSearchSettings::scoreReportPath()
{
    // A path given at construction is used as it is; otherwise the report path is prepared again
    // at each call.
    return m_reportPath ? *m_reportPath : prepareScoreReportPath();
}

// The cloud's operations do nothing by default, for front ends without a cloud.
void ISearchResultsView::loadTagCloudViewer(const TDynamicTagViewArray&) { }

void ISearchResultsView::showFewTagViews(const TDynamicTagViewArray&) { }

void ISearchResultsView::startTagCloudViewer() { }

void ISearchResultsView::showRankedRows(const TRankedRows& rows)
{
    // The default drops termOfRow and queries and shows the scores alone.
    showRankedList(rows.scores);
}

void ISearchResultsView::showLiveResults(const TLiveResults&) { }

std::string liveResultsStatusText(std::size_t scored, std::size_t fetchedCount, TDateTime fetchedAt)
{
    // scored and fetchedCount come from the caller; the percentage is the fixed
    // kSearchMinPctMaxScore.
    return "Live results of the " + std::to_string(fetchedCount) + " tag names fetched at " + timeOfDayText(fetchedAt)
        + ": " + std::to_string(scored) + " scored " + std::to_string(kSearchMinPctMaxScore)
        + " % or more. SEARCH fetches the names again.";
}

void ISearchResultsView::showWeakLoginNotice(const std::string& text)
{
    displayStatusMessage(text, clRed);
}

void addSrcTag(TDynamicStringArray& searchTerms, const std::string* editText)
{
    // Blank edits add nothing, so the terms keep the edits' order with blanks left out: "", " cat
    // ", "dog" give {"cat", "dog"}.
    if (editText == nullptr)
        throw EBrindleError("addSrcTag", "The source edit control is unassigned.");
    std::string term = Trim(*editText);
    if (!term.empty())
        searchTerms.push_back(std::move(term));
}

std::string tooLongSearchTermText(const TDynamicStringArray& searchTerms)
{
    // Counts every byte not of the form 10xxxxxx: "café" is five bytes, but 0xA9 of é masks to
    // 0x80, so it counts four. Only the first term that is too long is reported.
    for (const std::string& term : searchTerms) {
        // UTF-8 continuation bytes are not characters of their own.
        const auto characters = static_cast<std::size_t>(std::count_if(
            term.begin(), term.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
        if (characters > kMaxSearchTermCharacters)
            return "A search term is " + std::to_string(characters)
                + " characters long; a search term may hold at most " + std::to_string(kMaxSearchTermCharacters)
                + " characters. Please shorten it.";
    }
    return {};
}

std::string selectedTagStatusText(std::string_view tag)
{
    std::string text = "Currently selected tag: ";
    // Bytes of other scripts lie outside 'a'..'z' and pass through unchanged.
    for (const char c : tag)
        text.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    return text;
}

std::string fewTagsStatusText(std::size_t scoredTags)
{
    // Any nonzero count reads "Only one tag"; showScores passes only 0 or 1.
    return std::string(scoredTags == 0 ? "No tag" : "Only one tag") + " scored " + std::to_string(kSearchMinPctMaxScore)
        + " % or more against the search terms.";
}

std::string_view rankedRowCaption(std::int32_t pctMaxScore, std::array<char, 12>& buffer)
{
    // Twelve bytes hold the longest int32, "-2147483648" (eleven). No terminating zero is written;
    // the view is valid while the caller's buffer is unchanged.
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), pctMaxScore);
    return {buffer.data(), static_cast<std::size_t>(written.ptr - buffer.data())};
}

struct TSearchRun::TFetchedNames
{
    // Owns the strings that views point into; the whole struct is shared as const and left
    // unchanged after the fetch, so the views stay valid.
    TDynamicStringArray names;
    std::vector<std::string_view> views;
    TDateTime fetchedAt = 0.0;
};

struct TSearchRun::TSearchOutcome
{
    TRankedRows rows;
    TDynamicTagViewArray tagViews;
};

TSearchRun::TSearchRun(ISearchResultsView& view, ISearchSettings& settings)
    : TSearchRun(view, settings, inlineSearchThreads())
{
}

TSearchRun::TSearchRun(ISearchResultsView& view, ISearchSettings& settings, ISearchThreads& threads)
    : m_view(view)
    , m_settings(settings)
    , m_threads(threads)
{
}

std::shared_ptr<TCancelToken> TSearchRun::takeOver()
{
    // The old token is raised before the new one is made; the old work still holds its own token,
    // so it sees the cancel.
    cancel();
    m_current = std::make_shared<TCancelToken>();
    return m_current;
}

void TSearchRun::cancel()
{
    if (m_current)
        m_current->cancel();
}

void TSearchRun::cmdSearchClick(const TSearchRequest& request)
{
    // TrimView makes an edit of spaces count as empty. The checks come in order user name,
    // password, terms, length, each ending the click with one box.
    if (TrimView(request.userName).empty()) {
        m_view.showMessageBox("Please enter your Evernote login details.  User name is currently empty.",
                              kLoginDetailsTitle);
        return;
    }
    if (TrimView(request.password).empty()) {
        m_view.showMessageBox("Please enter your Evernote login details.  Password is currently empty.",
                              kLoginDetailsTitle);
        return;
    }
    TDynamicStringArray searchTerms;
    for (const std::string& text : request.sourceTags)
        addSrcTag(searchTerms, &text);
    if (searchTerms.empty()) {
        m_view.showMessageBox("Please enter at least one tag to search for.", "Missing search query");
        return;
    }
    if (const std::string tooLong = tooLongSearchTermText(searchTerms); !tooLong.empty()) {
        m_view.showMessageBox(tooLong, "Search term too long");
        return;
    }
    // The raw texts of all three edits are saved, blank ones included, not the trimmed terms.
    for (std::size_t i = 0; i < request.sourceTags.size(); ++i)
        m_settings.saveQueryTag(kSourceTagControlNames[i], request.sourceTags[i]);

    // The previous run is cancelled before the fetch, and the counter rises before it too, so
    // rankFetchedNames refuses from here on.
    const std::shared_ptr<TCancelToken> token = takeOver();
    ++m_activeSearches;
    // The search ends by endSearch, once: here when the window's half fails, else where the
    // worker's results come back (at once, for inline threads).
    std::shared_ptr<const TFetchedNames> fetched;
    // A failed login or fetch ends the search here, turning the indicator off and lowering the
    // counter, before the error goes on.
    try {
        fetched = fetchTagNames(request);
    } catch (...) {
        endSearch();
        throw;
    }
    // Replaced only after a successful fetch, so a failed one leaves the earlier names for live
    // rankings.
    m_fetched = fetched;
    // fetched also travels as namesOwner, keeping the names alive while the worker reads their
    // views; search true makes finishScoring end the search.
    scoreInBackground(token, searchTerms, fetched, fetched->views, request.delimiter, true);
}

std::shared_ptr<const TSearchRun::TFetchedNames> TSearchRun::fetchTagNames(const TSearchRequest& request)
{
    m_settings.saveNestedTagsDelimiter(request.delimiter());
    m_view.turnOnSearchingIndicator();
    // Does nothing when a login already succeeded.
    LogInToEvernote(request.evernote, request.userName, request.password);

    auto fetched = std::make_shared<TFetchedNames>();
    requireEvernoteApi(request.evernote, "TfrmMainSorrel.cmdSearchClick").getTagsSimple(fetched->names);
    // The views are made after names is filled, so no later growth of names moves the strings
    // under them.
    fetched->views = tagNameViews(fetched->names);
    fetched->fetchedAt = nowDateTime();
    return fetched;
}

void TSearchRun::scoreAndShowTags(const TDynamicStringArray& searchTerms, std::span<const std::string_view> tagNames,
                                  const TDelimiterReader& delimiter)
{
    // No owner of the names goes along: the caller keeps them alive. search false means no
    // endSearch and no weak-login notice.
    scoreInBackground(takeOver(), searchTerms, nullptr, tagNames, delimiter, false);
}

void TSearchRun::scoreInBackground(const std::shared_ptr<TCancelToken>& token, const TDynamicStringArray& searchTerms,
                                   std::shared_ptr<const void> namesOwner, TTagNameViews tagNames,
                                   const TDelimiterReader& delimiter, bool search)
{
    // Everything is captured by value, the terms and the delimiter reader included, so the
    // caller's copies may end before the work runs.
    m_threads.runOnWorker([this, token, searchTerms, namesOwner, tagNames, delimiter, search] {
        std::shared_ptr<TSearchOutcome> outcome;
        std::exception_ptr error;
        try {
            // A cancel leaves both outcome and error empty; finishScoring returns on the raised
            // token before it reads the outcome.
            outcome = scoreRankAndReport(token, searchTerms, tagNames, delimiter);
        } catch (const TSearchCancelled&) {
            // A newer run took over; it shows its own results.
        } catch (...) {
            error = std::current_exception();
        }
        // Posted in every case, cancelled or failed, so that a SEARCH's finish still ends the
        // search.
        m_threads.runOnWindowThread(
            [this, token, outcome, error, search] { finishScoring(*token, outcome, error, search); });
    });
}

// On the worker.
std::shared_ptr<TSearchRun::TSearchOutcome> TSearchRun::scoreRankAndReport(const std::shared_ptr<TCancelToken>& token,
                                                                           const TDynamicStringArray& searchTerms,
                                                                           TTagNameViews tagNames,
                                                                           const TDelimiterReader& delimiter)
{
    auto scorer = std::make_unique<TSoftScoreRedux>();
    configureSearchScorer(*scorer);
    // The raw pointer stays valid for the whole call because the caller holds the shared token.
    scorer->cancelToken = token.get();
    TWorkerStatus status(m_view, m_threads, token);
    TScoredTerms scored = doScoreTags(searchTerms, tagNames, delimiter, *scorer, status);
    // Goes through the worker status, so it reaches the view on the window's thread.
    status.displayStatusMessage("Scoring operation finished.", clBlack);

    // Written beside the old report and then put in its place, so that a failed write (a full
    // disk) leaves the previous report whole. A run cancelled meanwhile leaves the old report:
    // the worker does one run after another, so the newer run's report comes after it.
    TFileReplacement report(m_settings.scoreReportPath(), "TSoftScoreRedux.writeScoresToFile");
    scorer->writeScoresToFile(report.writePath());
    // Checks for a cancel between the write and the commit: a cancelled run throws here and the
    // old report stays in place.
    status.processPendingMessages();
    report.commit();
    status.displayStatusMessage("Scores dumped to file.", clBlack);

    auto outcome = std::make_shared<TSearchOutcome>();
    outcome->rows = rankScores(*scorer, std::move(scored));
    outcome->tagViews = cloudViews(outcome->rows.scores);
    // Freed while the replaced report is still being released on the replacement's own thread,
    // which the replacement waits for as it goes.
    scorer.reset();
    return outcome;
}

// Back on the window's thread: a cancelled run shows nothing, not even its error.
void TSearchRun::finishScoring(const TCancelToken& token, const std::shared_ptr<TSearchOutcome>& outcome,
                               const std::exception_ptr& error, bool search)
{
    withClosingStep(
        [&] {
            // The cancel is checked before the error, so a cancelled run's failure is dropped; the
            // closing step still ends a SEARCH.
            if (token.isCancelled())
                return;
            if (error)
                std::rethrow_exception(error);
            showScores(*outcome);
            // The weak-login notice is shown once, after a SEARCH's results, and then forgotten.
            if (search && m_weakLoginNotice) {
                m_view.showWeakLoginNotice(*m_weakLoginNotice);
                m_weakLoginNotice.reset();
            }
        },
        [&] {
            if (search)
                endSearch();
        });
}

void TSearchRun::endSearch()
{
    // The counter goes down even when turning the indicator off throws.
    withClosingStep([this] { m_view.turnOffSearchingIndicator(); }, [this] { --m_activeSearches; });
}

bool TSearchRun::rankFetchedNames(const std::array<std::string, 3>& sourceTags, const std::string& delimiter)
{
    // Refused before the first fetch and while any SEARCH counts as active.
    if (!m_fetched || m_activeSearches > 0)
        return false;
    TDynamicStringArray searchTerms;
    for (const std::string& text : sourceTags)
        addSrcTag(searchTerms, &text);
    // A term that is too long is refused without a message box, unlike a SEARCH.
    if (searchTerms.empty() || !tooLongSearchTermText(searchTerms).empty())
        return false;
    const std::shared_ptr<TCancelToken> token = takeOver();
    // The fetch is captured as it stands, so a later SEARCH replacing m_fetched does not free the
    // names this work reads.
    m_threads.runOnWorker([this, token, searchTerms, delimiter, fetched = m_fetched] {
        std::shared_ptr<TLiveResults> results;
        std::exception_ptr error;
        try {
            auto scorer = std::make_unique<TSoftScoreRedux>();
            configureSearchScorer(*scorer);
            scorer->cancelToken = token.get();
            TCancelWatch status(*token);
            TScoredTerms scored = doScoreTags(
                searchTerms, fetched->views, [&delimiter] { return delimiter; }, *scorer, status);
            results = std::make_shared<TLiveResults>();
            results->rows = rankScores(*scorer, std::move(scored));
            results->tagViews = cloudViews(results->rows.scores);
            results->spherePoints = frontFirstSpherePoints(results->tagViews.size());
            // The number of names fetched, not the number that scored.
            results->fetchedCount = fetched->names.size();
            results->fetchedAt = fetched->fetchedAt;
        } catch (const TSearchCancelled&) {
        } catch (...) {
            error = std::current_exception();
        }
        // No closing step here: a live ranking neither turns the indicator on nor counts as a
        // search.
        m_threads.runOnWindowThread([this, token, results, error] {
            if (token->isCancelled())
                return;
            if (error)
                std::rethrow_exception(error);
            m_view.showLiveResults(*results);
        });
    });
    return true;
}

// A sphere needs two tags at least. With fewer, both views still show this search: the list its
// one row or none, the cloud its one tag alone or nothing.
void TSearchRun::showScores(const TSearchOutcome& outcome)
{
    const TDynamicScoreRecArray& sortedScores = outcome.rows.scores;
    const TDynamicTagViewArray& tagViews = outcome.tagViews;
    showStatus(m_view, "Sorted scores retrieved.");

    // A sphere needs at least two views; with fewer the cloud is shown through showFewTagViews
    // instead.
    const bool sphere = tagViews.size() >= 2;
    if (sphere)
        m_view.loadTagCloudViewer(tagViews);
    // Rows are shown straight from the ranked scores: a search over a large collection ranks
    // hundreds of thousands, and a copy of each would cost more than the list itself.
    m_view.showRankedRows(outcome.rows);
    if (!sortedScores.empty())
        showStatus(m_view, selectedTagStatusText(Trim(sortedScores[0].details)));
    if (sphere) {
        showStatus(m_view, "Tags loaded into viewer successfully.");
    } else {
        showStatus(m_view, fewTagsStatusText(tagViews.size()));
        m_view.showFewTagViews(tagViews);
    }
    // Started in both cases, the sphere and the few views.
    m_view.startTagCloudViewer();
}

void TSearchRun::LogInToEvernote(TEvernoteWindowsAPI* evernote, const std::string& userName,
                                 const std::string& password)
{
    // Once logged in, the checks, the login and the save are all skipped, whatever the edits now
    // hold.
    if (m_isLoggedIn)
        return;
    TEvernoteWindowsAPI& api = requireEvernoteApi(evernote, "TfrmMainSorrel.LogInToEvernote");
    const std::string trimmedUserName = Trim(userName);
    if (trimmedUserName.empty())
        throw EBrindleError("TfrmMainSorrel.LogInToEvernote", "The user name is blank.");
    const std::string trimmedPassword = Trim(password);
    if (trimmedPassword.empty())
        throw EBrindleError("TfrmMainSorrel.LogInToEvernote", "The password is blank.");
    // When Initialize throws, m_isLoggedIn stays false and the next SEARCH tries the login again.
    api.Initialize(trimmedUserName, trimmedPassword);
    m_isLoggedIn = true;
    // The trimmed login is saved; the notice is kept only when it missed the secret store, and
    // finishScoring shows it.
    if (TLoginSaveOutcome saved = m_settings.saveLoginDetails(trimmedUserName, trimmedPassword); !saved.inSecretStore)
        m_weakLoginNotice = std::move(saved.weakStorageNotice);
}

} // namespace brindle
