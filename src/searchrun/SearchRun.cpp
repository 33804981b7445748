// SPDX-License-Identifier: GPL-3.0-or-later
#include "searchrun/SearchRun.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "common/BrindleError.h"
#include "common/ClosingStep.h"
#include "common/FileIO.h"
#include "common/TextHelpers.h"
#include "evernote/Evernote.h"
#include "scoring/SoftScoreRedux.h"
#include "settings/SettingsStore.h"

namespace brindle {

namespace {

constexpr const char* kLoginDetailsTitle = "Login Details Needed";

void showStatus(ISearchStatus& status, const std::string& text)
{
    status.displayStatusMessage(text, clBlack);
}

// Unwinds a run that a newer one overtook; caught where the run began, so it never reaches the
// user as an error.
struct TRunOvertaken
{
};

// The window as a run's scoring sees it: after every pump of the window's events it checks
// whether a newer run began meanwhile, and then ends this one.
class TOvertakingWatch final : public ISearchStatus
{
public:
    TOvertakingWatch(ISearchStatus& window, const std::uint64_t& latestRun, std::uint64_t runNumber)
        : m_window(window)
        , m_latestRun(latestRun)
        , m_runNumber(runNumber)
    {
    }

    void displayStatusMessage(const std::string& text, TColor color) override
    {
        m_window.displayStatusMessage(text, color);
    }
    void displayProgress(std::size_t index, std::size_t count) override { m_window.displayProgress(index, count); }
    void processPendingMessages() override
    {
        m_window.processPendingMessages();
        if (m_latestRun != m_runNumber)
            throw TRunOvertaken{};
    }

private:
    ISearchStatus& m_window;
    const std::uint64_t& m_latestRun;
    const std::uint64_t m_runNumber;
};

TEvernoteWindowsAPI& requireEvernoteApi(TEvernoteWindowsAPI* api, std::string_view routine)
{
    if (api == nullptr)
        throw EBrindleError(routine, "The Evernote API object is unassigned.");
    return *api;
}

template <class TRun>
void unlessOvertaken(TRun&& run)
{
    try {
        run();
    } catch (const TRunOvertaken&) {
        // The newer run has shown its own results; this one leaves everything to it.
    }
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
    return m_reportPath ? *m_reportPath : prepareScoreReportPath();
}

void ISearchResultsView::loadTagCloudViewer(const TDynamicTagViewArray&) { }

void ISearchResultsView::showFewTagViews(const TDynamicTagViewArray&) { }

void ISearchResultsView::startTagCloudViewer() { }

void ISearchResultsView::showWeakLoginNotice(const std::string& text)
{
    displayStatusMessage(text, clRed);
}

void addSrcTag(TDynamicStringArray& searchTerms, const std::string* editText)
{
    if (editText == nullptr)
        throw EBrindleError("addSrcTag", "The source edit control is unassigned.");
    std::string term = Trim(*editText);
    if (!term.empty())
        searchTerms.push_back(std::move(term));
}

std::string tooLongSearchTermText(const TDynamicStringArray& searchTerms)
{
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
    for (const char c : tag)
        text.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    return text;
}

std::string fewTagsStatusText(std::size_t scoredTags)
{
    return std::string(scoredTags == 0 ? "No tag" : "Only one tag") + " scored " + std::to_string(kSearchMinPctMaxScore)
        + " % or more against the search terms.";
}

std::string_view rankedRowCaption(std::int32_t pctMaxScore, std::array<char, 12>& buffer)
{
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), pctMaxScore);
    return {buffer.data(), static_cast<std::size_t>(written.ptr - buffer.data())};
}

void TSearchRun::cmdSearchClick(const TSearchRequest& request)
{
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
    for (std::size_t i = 0; i < request.sourceTags.size(); ++i)
        m_settings.saveQueryTag(kSourceTagControlNames[i], request.sourceTags[i]);

    const std::uint64_t runNumber = ++m_latestRun;
    // The scorer is freed as searchAfterInputChecks ends, before the indicator goes off.
    unlessOvertaken([&] {
        withClosingStep([&] { searchAfterInputChecks(request, searchTerms, runNumber); },
                        [&] { m_view.turnOffSearchingIndicator(); });
    });
}

void TSearchRun::searchAfterInputChecks(const TSearchRequest& request, const TDynamicStringArray& searchTerms,
                                        std::uint64_t runNumber)
{
    m_settings.saveNestedTagsDelimiter(request.delimiter());
    m_view.turnOnSearchingIndicator();
    LogInToEvernote(request.evernote, request.userName, request.password);

    TDynamicStringArray tagNames;
    requireEvernoteApi(request.evernote, "TfrmMainSorrel.cmdSearchClick").getTagsSimple(tagNames);
    scoreAndShowTags(searchTerms, tagNameViews(tagNames), request.delimiter, runNumber);
    if (m_weakLoginNotice) {
        m_view.showWeakLoginNotice(*m_weakLoginNotice);
        m_weakLoginNotice.reset();
    }
}

void TSearchRun::scoreAndShowTags(const TDynamicStringArray& searchTerms, std::span<const std::string_view> tagNames,
                                  const TDelimiterReader& delimiter)
{
    const std::uint64_t runNumber = ++m_latestRun;
    unlessOvertaken([&] { scoreAndShowTags(searchTerms, tagNames, delimiter, runNumber); });
}

void TSearchRun::scoreAndShowTags(const TDynamicStringArray& searchTerms, std::span<const std::string_view> tagNames,
                                  const TDelimiterReader& delimiter, std::uint64_t runNumber)
{
    auto scorer = std::make_unique<TSoftScoreRedux>();
    configureSearchScorer(*scorer);
    TOvertakingWatch status(m_view, m_latestRun, runNumber);
    doScoreTags(searchTerms, tagNames, delimiter, *scorer, status);
    showStatus(m_view, "Scoring operation finished.");

    // Written beside the old report and then put in its place, so that a failed write (a full
    // disk) leaves the previous report whole.
    TFileReplacement report(m_settings.scoreReportPath(), "TSoftScoreRedux.writeScoresToFile");
    scorer->writeScoresToFile(report.writePath());
    report.commit();
    showStatus(m_view, "Scores dumped to file.");

    showScores(scorer->getSortedScoresArray());
    // Freed while the replaced report is still being released on the replacement's own thread,
    // which the replacement waits for as it goes.
    scorer.reset();
}

// A sphere needs two tags at least. With fewer, both views still show this search: the list its
// one row or none, the cloud its one tag alone or nothing.
void TSearchRun::showScores(const TDynamicScoreRecArray& sortedScores)
{
    const TDynamicScoreRecArray bestScores(
        sortedScores.begin(),
        sortedScores.begin() + static_cast<std::ptrdiff_t>(std::min(sortedScores.size(), kMaxCloudTags)));
    const TDynamicTagViewArray tagViews = buildTagViews(bestScores);
    showStatus(m_view, "Sorted scores retrieved.");

    const bool sphere = tagViews.size() >= 2;
    if (sphere)
        m_view.loadTagCloudViewer(tagViews);
    // Rows are shown straight from the ranked scores: a search over a large collection ranks
    // hundreds of thousands, and a copy of each would cost more than the list itself.
    m_view.showRankedList(sortedScores);
    if (!sortedScores.empty())
        showStatus(m_view, selectedTagStatusText(Trim(sortedScores[0].details)));
    if (sphere) {
        showStatus(m_view, "Tags loaded into viewer successfully.");
    } else {
        showStatus(m_view, fewTagsStatusText(tagViews.size()));
        m_view.showFewTagViews(tagViews);
    }
    m_view.startTagCloudViewer();
}

void TSearchRun::LogInToEvernote(TEvernoteWindowsAPI* evernote, const std::string& userName,
                                 const std::string& password)
{
    if (m_isLoggedIn)
        return;
    TEvernoteWindowsAPI& api = requireEvernoteApi(evernote, "TfrmMainSorrel.LogInToEvernote");
    const std::string trimmedUserName = Trim(userName);
    if (trimmedUserName.empty())
        throw EBrindleError("TfrmMainSorrel.LogInToEvernote", "The user name is blank.");
    const std::string trimmedPassword = Trim(password);
    if (trimmedPassword.empty())
        throw EBrindleError("TfrmMainSorrel.LogInToEvernote", "The password is blank.");
    api.Initialize(trimmedUserName, trimmedPassword);
    m_isLoggedIn = true;
    if (TLoginSaveOutcome saved = m_settings.saveLoginDetails(trimmedUserName, trimmedPassword); !saved.inSecretStore)
        m_weakLoginNotice = std::move(saved.weakStorageNotice);
}

} // namespace brindle
