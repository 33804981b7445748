/*
 * Runs one search from the SEARCH button or from the command line. cmdSearchClick checks the login
 * and tag edits and saves them, then searchAfterInputChecks logs in once and fetches the tag
 * names. scoreAndShowTags then scores those names, writes the report and hands the ranked scores
 * to showScores and fillRankedList. Every run takes a new number from m_latestRun. Its scoring
 * reports through a TOvertakingWatch, which throws TRunOvertaken once a nested run has taken a
 * higher number, and unlessOvertaken swallows that throw where the run began.
 */
#include "app/SearchRun.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "app/SettingsStore.h"
#include "common/BrindleError.h"
#include "common/ClosingStep.h"
#include "common/FileIO.h"
#include "common/TextHelpers.h"
#include "evernote/Evernote.h"
#include "scoring/SoftScoreRedux.h"

namespace brindle {

namespace {

constexpr const char* kLoginDetailsTitle = "Login Details Needed";

// This only sets the text; unlike the scoring's status it pumps no events, so it can never end a
// run.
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
    // latestRun is a reference to TSearchRun::m_latestRun, so it sees increments made by nested
    // runs, while runNumber stays fixed; the watch must not outlive its TSearchRun.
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
        // The check follows the pump because a nested click can only run inside it. For example,
        // run 1 pumps, a click starts run 2 and finishes it, the pump returns, 2 != 1, and run 1
        // throws.
        if (m_latestRun != m_runNumber)
            throw TRunOvertaken{};
    }

private:
    ISearchStatus& m_window;
    const std::uint64_t& m_latestRun;
    const std::uint64_t m_runNumber;
};

template <class TRun>
void unlessOvertaken(TRun&& run)
{
    // Only TRunOvertaken is caught; every other error still reaches the caller.
    try {
        run();
    } catch (const TRunOvertaken&) {
        // The newer run has shown its own results; this one leaves everything to it.
    }
}

} // namespace

void ISearchRunWindow::saveQueryTag(std::string_view controlName, std::string_view text)
{
    // Qualified with brindle:: so that it calls the namespace function of the same name instead of
    // recursing into this member.
    brindle::saveQueryTag(controlName, text);
}

void ISearchRunWindow::saveNestedTagsDelimiter(std::string_view text)
{
    brindle::saveNestedTagsDelimiter(text);
}

void ISearchRunWindow::saveLoginDetails(const std::string& userName, const std::string& password)
{
    brindle::saveLoginDetails(userName, password);
}

std::string ISearchRunWindow::scoreReportPath()
{
    return prepareScoreReportPath();
}

void addSrcTag(TDynamicStringArray& searchTerms, const std::string* editText)
{
    if (editText == nullptr)
        throw EBrindleError("addSrcTag", "The source edit control is unassigned.");
    // Surrounding blanks are dropped, so "  " adds nothing and " x " adds "x".
    std::string term = Trim(*editText);
    if (!term.empty())
        searchTerms.push_back(std::move(term));
}

std::string selectedTagStatusText(std::string_view tag)
{
    std::string text = "Currently selected tag: ";
    // The case is changed by hand for ASCII only, so no locale is involved; "café" becomes "CAFé".
    for (const char c : tag)
        text.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    return text;
}

std::string fewTagsStatusText(std::size_t scoredTags)
{
    // Called only with fewer than two tags: 0 gives "No tag" and any other count gives "Only one
    // tag".
    return std::string(scoredTags == 0 ? "No tag" : "Only one tag") + " scored " + std::to_string(kSearchMinPctMaxScore)
        + " % or more against the search terms.";
}

void ISearchRunWindow::showFewTagViews(const TDynamicTagViewArray&, std::int32_t, std::int32_t) { }

void TSearchRun::cmdSearchClick()
{
    // Only the view is trimmed for the check; the raw text goes on, and LogInToEvernote trims it
    // again.
    const std::string userName = m_window.editText(TSearchEdit::userName);
    if (TrimView(userName).empty()) {
        m_window.showMessageBox("Please enter your Evernote login details.  User name is currently empty.",
                                kLoginDetailsTitle);
        return;
    }
    const std::string password = m_window.editText(TSearchEdit::password);
    if (TrimView(password).empty()) {
        m_window.showMessageBox("Please enter your Evernote login details.  Password is currently empty.",
                                kLoginDetailsTitle);
        return;
    }
    // The order matches kSourceTagControlNames, which the saving loop below indexes by the same
    // position.
    const std::string tagTexts[]
        = {m_window.editText(TSearchEdit::sourceTag1), m_window.editText(TSearchEdit::sourceTag2),
           m_window.editText(TSearchEdit::sourceTag3)};
    TDynamicStringArray searchTerms;
    for (const std::string& text : tagTexts)
        addSrcTag(searchTerms, &text);
    if (searchTerms.empty()) {
        m_window.showMessageBox("Please enter at least one tag to search for.", "Missing search query");
        return;
    }
    // Every edit's raw text is saved, blank ones included, and only once at least one term exists.
    for (std::size_t i = 0; i < std::size(tagTexts); ++i)
        m_window.saveQueryTag(kSourceTagControlNames[i], tagTexts[i]);

    // The number is taken after the checks, so a click that fails them never overtakes a run in
    // progress. The pre-increment makes the first run 1.
    const std::uint64_t runNumber = ++m_latestRun;
    // The scorer is freed as searchAfterInputChecks ends, before the indicator goes off.
    unlessOvertaken([&] {
        // An overtaken run's throw passes the closing step, which turns the indicator off, before
        // unlessOvertaken catches it.
        withClosingStep([&] { searchAfterInputChecks(userName, password, searchTerms, runNumber); },
                        [&] { m_window.turnOffSearchingIndicator(); });
    });
}

void TSearchRun::searchAfterInputChecks(const std::string& userName, const std::string& password,
                                        const TDynamicStringArray& searchTerms, std::uint64_t runNumber)
{
    // The delimiter is saved before the login, so it is kept even when the login fails.
    m_window.saveNestedTagsDelimiter(m_window.editText(TSearchEdit::nestedTagsDelimiter));
    m_window.turnOnSearchingIndicator();
    // Does nothing after the first successful login.
    LogInToEvernote(userName, password);

    TDynamicStringArray tagNames;
    requireEvernoteApi("TfrmMainSorrel.cmdSearchClick").getTagsSimple(tagNames);
    scoreAndShowTags(searchTerms, tagNameViews(tagNames), runNumber);
}

void TSearchRun::scoreAndShowTags(const TDynamicStringArray& searchTerms, std::span<const std::string_view> tagNames)
{
    // A command-line run takes its own number too, so it overtakes any run still pumping.
    const std::uint64_t runNumber = ++m_latestRun;
    unlessOvertaken([&] { scoreAndShowTags(searchTerms, tagNames, runNumber); });
}

void TSearchRun::scoreAndShowTags(const TDynamicStringArray& searchTerms, std::span<const std::string_view> tagNames,
                                  std::uint64_t runNumber)
{
    const auto scorer = std::make_unique<TSoftScoreRedux>();
    configureSearchScorer(*scorer);
    // Only this watch is handed to the scoring, so only pumps made during scoring can end this
    // run.
    TOvertakingWatch status(m_window, m_latestRun, runNumber);
    doScoreTags(
        searchTerms, tagNames, [this] { return m_window.editText(TSearchEdit::nestedTagsDelimiter); }, *scorer, status);
    showStatus(m_window, "Scoring operation finished.");

    // Written beside the old report and then put in its place, so that a failed write (a full
    // disk) leaves the previous report whole.
    TFileReplacement report(m_window.scoreReportPath(), "TSoftScoreRedux.writeScoresToFile");
    // The scorer writes to the temporary path; commit then moves it over the old report.
    scorer->writeScoresToFile(report.writePath());
    report.commit();
    showStatus(m_window, "Scores dumped to file.");

    showScores(scorer->getSortedScoresArray());
}

// A sphere needs two tags at least. With fewer, both views still show this search: the list its
// one row or none, the cloud its one tag alone or nothing.
void TSearchRun::showScores(const TDynamicScoreRecArray& sortedScores)
{
    // The cloud gets the first min(size, kMaxCloudTags) ranked scores; with 5 scores and a larger
    // cap, all 5 go in.
    const TDynamicScoreRecArray bestScores(
        sortedScores.begin(),
        sortedScores.begin() + static_cast<std::ptrdiff_t>(std::min(sortedScores.size(), kMaxCloudTags)));
    const TDynamicTagViewArray tagViews = buildTagViews(bestScores);
    showStatus(m_window, "Sorted scores retrieved.");

    // This branch keeps loadTagCloudViewer from raising on an empty array.
    if (tagViews.size() < 2) {
        fillRankedList(sortedScores);
        showStatus(m_window, fewTagsStatusText(tagViews.size()));
        m_window.showFewTagViews(tagViews, m_window.viewerWidth(), m_window.viewerHeight());
    } else {
        m_window.loadTagCloudViewer(tagViews, m_window.viewerWidth(), m_window.viewerHeight());
        fillRankedList(sortedScores);
        showStatus(m_window, "Tags loaded into viewer successfully.");
    }
    // Started in both branches, even with one tag or none.
    m_window.startTagCloudViewer();
}

// Rows are added straight from the ranked scores: a search over a large collection ranks
// hundreds of thousands, and a copy of each would cost more than the list itself.
void TSearchRun::fillRankedList(const TDynamicScoreRecArray& sortedScores)
{
    m_window.beginListUpdate();
    withClosingStep(
        [&] {
            m_window.clearList();
            char caption[16];
            for (const TScoreRec& rec : sortedScores) {
                // to_chars writes no terminator, so the caption's length comes from written.ptr.
                const auto written = std::to_chars(caption, caption + sizeof caption, rec.pctMaxScore);
                m_window.addListRow(std::string_view(caption, static_cast<std::size_t>(written.ptr - caption)),
                                    rec.details);
            }
            // The first row is selected only when the list has rows; the status then shows that
            // row's tag in upper case.
            if (!sortedScores.empty()) {
                m_window.selectListRow(0);
                showStatus(m_window, selectedTagStatusText(m_window.getSelectedListViewTag()));
            }
        },
        [&] { m_window.endListUpdate(); });
}

void TSearchRun::LogInToEvernote(const std::string& userName, const std::string& password)
{
    // m_isLoggedIn is set only after Initialize returns, so a login that throws is retried by the
    // next search.
    if (m_isLoggedIn)
        return;
    TEvernoteWindowsAPI& api = requireEvernoteApi("TfrmMainSorrel.LogInToEvernote");
    const std::string trimmedUserName = Trim(userName);
    if (trimmedUserName.empty())
        throw EBrindleError("TfrmMainSorrel.LogInToEvernote", "The user name is blank.");
    const std::string trimmedPassword = Trim(password);
    if (trimmedPassword.empty())
        throw EBrindleError("TfrmMainSorrel.LogInToEvernote", "The password is blank.");
    api.Initialize(trimmedUserName, trimmedPassword);
    m_isLoggedIn = true;
    // The login is stored only after it succeeded.
    m_window.saveLoginDetails(trimmedUserName, trimmedPassword);
}

TEvernoteWindowsAPI& TSearchRun::requireEvernoteApi(std::string_view routine)
{
    TEvernoteWindowsAPI* api = m_window.evernoteApi();
    if (api == nullptr)
        throw EBrindleError(routine, "The Evernote API object is unassigned.");
    return *api;
}

} // namespace brindle
