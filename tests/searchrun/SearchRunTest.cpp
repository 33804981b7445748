// SPDX-License-Identifier: GPL-3.0-or-later
#include "searchrun/SearchRun.h"
#include "ListRow.h"
#include "RaisedMessage.h"

#include "FakeEvernotePlatform.h"
#include "FreshAppDataFolder.h"
#include "common/AppFolders.h"
#include "common/BrindleError.h"
#include "common/FileIO.h"
#include "common/TextHelpers.h"
#include "common/WideString.h"
#include "evernote/Evernote.h"
#include "scoring/SoftScoreRedux.h"
#include "settings/SettingsStore.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace brindle {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsSupersetOf;
using ::testing::UnorderedElementsAre;
namespace fs = std::filesystem;

// Returns true for the three kinds of status the scoring itself writes: its start line, its
// FINISHED line, and a progress line made only of digits and dots. For example, "status 40.16"
// leaves "40.16" and counts, while "status Scores dumped to file." does not.
bool isScoringStatus(const std::string& entry)
{
    // The min keeps the offset at most the entry's length, so substr never throws on entries
    // shorter than the seven characters of "status ". An entry of exactly "status " leaves an
    // empty text, which the check below rejects.
    const std::string_view text = std::string_view(entry).substr(std::min<std::size_t>(entry.size(), 7));
    return entry.starts_with("status Scoring Tag: ") || entry.starts_with("status FINISHED Scoring Tag: ")
        || (entry.starts_with("status ") && !text.empty()
            && text.find_first_not_of("0123456789.") == std::string_view::npos);
}

// The edits a test fills, as the window holds them.
enum class TSearchEdit
{
    userName,
    password,
    sourceTag1,
    sourceTag2,
    sourceTag3,
    // The request reads this edit through a callback rather than as a fixed copy, so a run sees
    // whatever the edit holds when it asks.
    nestedTagsDelimiter,
};

// The main window as the run sees it: a request made from its edits, and a view recording every
// operation in one log in the order they happen. The settings are the real store's.
class RecordingWindow : public ISearchResultsView
{
public:
    // request() reads these with operator[], so an edit a test never set is inserted and read as
    // an empty string.
    std::map<TSearchEdit, std::string> edits;
    // Every view call appends one entry here, and the tests compare whole sequences of them, so
    // the order of entries is the order of calls.
    std::vector<std::string> log;
    // Replaced by viewer load, viewer few and live results alike, so it holds whichever of them
    // came last.
    TDynamicTagViewArray cloud;
    std::vector<TListRow> rows;
    // Copied into each request. LoginNeedsTheApiObjectAndNonBlankTexts clears it to reach the
    // unassigned-API error.
    TEvernoteWindowsAPI* api = nullptr;
    std::string failOn; // a log entry at which the window raises, to break a run midway
    std::function<void(const std::string&)> onRecord; // the user acting while events are pumped

    // The delimiter lambda captures this, so every time the run calls it, it reads the edit's
    // current text. EachTermReadsTheDelimiterAfresh relies on that, and it also means the request
    // must not outlive the window.
    TSearchRequest request()
    {
        return {edits[TSearchEdit::userName],
                edits[TSearchEdit::password],
                {edits[TSearchEdit::sourceTag1], edits[TSearchEdit::sourceTag2], edits[TSearchEdit::sourceTag3]},
                [this] { return edits[TSearchEdit::nestedTagsDelimiter]; },
                api};
    }

    // Title and text are joined into one entry, so a case can check the whole message box with a
    // single string.
    void showMessageBox(const std::string& text, const std::string& title) override
    {
        record("box " + title + ": " + text);
    }
    void displayStatusMessage(const std::string& text, TColor color) override
    {
        // Any status shown in a colour other than black fails the test, though the status is still
        // recorded.
        EXPECT_EQ(color, clBlack);
        record("status " + text);
    }
    // Does nothing; the tests act "during" a run through onRecord instead, at a log entry they
    // choose.
    void processPendingMessages() override { }
    void turnOnSearchingIndicator() override { record("indicator on"); }
    void turnOffSearchingIndicator() override { record("indicator off"); }
    void loadTagCloudViewer(const TDynamicTagViewArray& tagViews) override
    {
        record("viewer load " + std::to_string(tagViews.size()));
        cloud = tagViews;
    }
    // Logged under its own prefix so that the tests can tell the fewer-than-two-tags path apart
    // from a full viewer load.
    void showFewTagViews(const TDynamicTagViewArray& tagViews) override
    {
        record("viewer few " + std::to_string(tagViews.size()));
        cloud = tagViews;
    }
    void startTagCloudViewer() override { record("viewer start"); }
    // The tests see no secret store (their session bus leads nowhere): the login is stored weakly.
    void showWeakLoginNotice(const std::string& text) override
    {
        EXPECT_THAT(text, ::testing::StartsWith("The login is stored only weakly enciphered"));
        record("weak login notice");
    }
    // The live path makes a single call and logs one entry ("live N"), yet it replaces the cloud,
    // the rows, the ranked record and the sphere points together.
    void showLiveResults(const TLiveResults& results) override
    {
        record("live " + std::to_string(results.rows.scores.size()));
        cloud = results.tagViews;
        fillRows(results.rows.scores);
        ranked = results.rows;
        livePoints = results.spherePoints;
    }
    // Set only by showLiveResults, so it stays empty after a plain SEARCH.
    TDynamicCVXVec3DRealArray livePoints;
    // Keeps the whole ranked record (queries and each row's term), then goes through
    // showRankedList so that the log still gets its "ranked list N" entry.
    void showRankedRows(const TRankedRows& rankedRows) override
    {
        ranked = rankedRows;
        showRankedList(rankedRows.scores);
    }
    TRankedRows ranked;

    // Records first, so when failOn names this entry the throw comes before the rows are refilled.
    void showRankedList(const TDynamicScoreRecArray& sortedScores) override
    {
        record("ranked list " + std::to_string(sortedScores.size()));
        fillRows(sortedScores);
    }

    // Clears first, so a shorter or empty list fully replaces the rows of an earlier search. Each
    // caption is turned into a std::string at once, so the row owns its text whatever the next
    // iteration writes into the shared buffer.
    void fillRows(const TDynamicScoreRecArray& sortedScores)
    {
        rows.clear();
        std::array<char, 12> caption;
        for (const TScoreRec& rec : sortedScores)
            rows.push_back({std::string(rankedRowCaption(rec.pctMaxScore, caption)), std::string(rec.details)});
    }

    // The log without the scoring's own statuses (start, progress,
    // end), which the scoring's tests cover.
    std::vector<std::string> steps() const
    {
        std::vector<std::string> kept;
        for (const std::string& entry : log)
            if (!isScoringStatus(entry))
                kept.push_back(entry);
        return kept;
    }

private:
    // The order is log, then hook, then failure. The failing entry therefore still appears in the
    // log, and the user's hook sees it before the EBrindleError propagates out of the view call
    // into the run.
    void record(std::string entry)
    {
        log.push_back(entry);
        if (onRecord)
            onRecord(entry);
        if (!failOn.empty() && entry == failOn)
            throw EBrindleError("(RecordingWindow) Failing at " + entry);
    }
};

class SearchRunTest : public ::testing::Test
{
protected:
    // Builds a fake platform in which both programs exist as empty files in a temporary folder.
    // The API object owns the platform, and the window gets a raw pointer to that API.
    SearchRunTest()
    {
        auto platform = std::make_unique<FakeEvernotePlatform>();
        for (const char* program : {"ENScript.exe", "Evernote.exe"}) {
            const std::string path = m_programs.path() + "/" + program;
            StringToFile("", path);
            platform->appPaths[program] = path;
        }
        // Hands out the same shared fake on every call, so tests can change its tags or login hook
        // after construction and still read the logins the run made.
        platform->makeEvernote = [this] { return m_evernote; };
        m_api = std::make_unique<TEvernoteWindowsAPI>(std::move(platform));
        m_window.api = m_api.get();
        // The padding lets tests see what the run trims: the login details stored after a search
        // come back without the blanks.
        m_window.edits = {{TSearchEdit::userName, " alice "}, {TSearchEdit::password, "secret "}};
    }

    // Clears first, so a later call replaces the client's tag list instead of adding to it. Names
    // are converted from UTF-8 to the wide strings the fake holds.
    void setTags(const std::vector<std::string>& names)
    {
        m_evernote->tags->names.clear();
        for (const std::string& name : names)
            m_evernote->tags->names.push_back(StringToWideString(name, kCodePageUtf8));
    }

    // Yields the text of the error the click raised, which the tests compare whole.
    std::string runError()
    {
        return raisedMessage([this] { m_run.cmdSearchClick(m_window.request()); });
    }

    std::vector<std::string> rowTags() const
    {
        std::vector<std::string> tags;
        for (const TListRow& row : m_window.rows)
            tags.push_back(row.subItem);
        return tags;
    }

    // The file the run writes its scores report to; tests check that it exists, or read it for the
    // terms it holds.
    static std::string reportPath() { return GetBaseDirectory("") + "scores/SoftTags.txt"; }

    FreshAppDataFolder m_appData;
    TempFolder m_programs;
    std::shared_ptr<FakeEvernote> m_evernote = std::make_shared<FakeEvernote>();
    std::unique_ptr<TEvernoteWindowsAPI> m_api;
    RecordingWindow m_window;
    TStoredSearchSettings m_settings;
    // Declared last because it is built from references to m_window and m_settings, which must
    // already exist; being last, it is also destroyed first.
    TSearchRun m_run{m_window, m_settings};
};

// Blanks count as empty. The user name is checked before the password, and both before the terms:
// case two has a term but a blank name, and case three has no terms but still gets the password
// message.
TEST_F(SearchRunTest, MissingInputIsReportedInOrderAndNothingElseHappens)
{
    struct Case
    {
        const char* userName;
        const char* password;
        const char* tags[3];
        const char* box;
    };
    const Case cases[] = {
        {"",
         "",
         {"", "", ""},
         "box Login Details Needed: Please enter your Evernote login details.  User name is "
         "currently empty."},
        {" \t",
         "",
         {"robotics", "", ""},
         "box Login Details Needed: Please enter your Evernote login details.  User "
         "name is currently empty."},
        {"alice",
         "  ",
         {"", "", ""},
         "box Login Details Needed: Please enter your Evernote login details.  Password "
         "is currently empty."},
        {"alice", "secret", {" ", "", "\t"}, "box Missing search query: Please enter at least one tag to search for."},
    };
    for (const Case& c : cases) {
        // The log is cleared per case and the edits replaced whole, so each case expects exactly
        // one message-box entry and nothing else (no indicator).
        m_window.log.clear();
        m_window.edits = {{TSearchEdit::userName, c.userName},  {TSearchEdit::password, c.password},
                          {TSearchEdit::sourceTag1, c.tags[0]}, {TSearchEdit::sourceTag2, c.tags[1]},
                          {TSearchEdit::sourceTag3, c.tags[2]}, {TSearchEdit::nestedTagsDelimiter, "-"}};
        m_run.cmdSearchClick(m_window.request());
        EXPECT_THAT(m_window.log, ElementsAre(c.box));
    }
    // No settings file is written, and no login is tried, when input is rejected this early.
    EXPECT_FALSE(fs::exists(IniFileName("")));
    EXPECT_TRUE(m_evernote->loginUsers.empty());
}

TEST_F(SearchRunTest, ASearchLogsInScoresReportsAndFillsBothViews)
{
    // Only the second term is set, with blanks around it. The delimiter is a blank, which the
    // trimmed term "robotics" does not contain, so it is scored whole.
    m_window.edits[TSearchEdit::sourceTag2] = "  robotics ";
    m_window.edits[TSearchEdit::sourceTag3] = "";
    m_window.edits[TSearchEdit::nestedTagsDelimiter] = " ";
    setTags({"gardening", "robot arms", "taxes", "robotics"});
    m_run.cmdSearchClick(m_window.request());

    EXPECT_THAT(m_window.steps(),
                ElementsAre("indicator on", "status Scoring operation finished.", "status Scores dumped to file.",
                            "status Sorted scores retrieved.", "viewer load 2", "ranked list 2",
                            "status Currently selected tag: ROBOTICS", "status Tags loaded into viewer successfully.",
                            "viewer start", "weak login notice", "indicator off"));
    // Tag 2 alone is the one term; the progress shows once for four tags.
    EXPECT_THAT(std::vector(m_window.log.begin() + 1, m_window.log.begin() + 4),
                ElementsAre("status Scoring Tag: robotics", "status 0.00", "status FINISHED Scoring Tag: robotics"));
    EXPECT_THAT(rowTags(), ElementsAre("robotics", "robot arms"));
    // A tag equal to the term scores 100 percent of the maximum.
    EXPECT_EQ(m_window.rows[0].caption, "100");
    // Each cloud entry matches the row at the same position; these top-ten entries are shown in
    // Verdana and blue.
    for (std::size_t i = 0; i < m_window.cloud.size(); ++i)
        EXPECT_EQ(m_window.cloud[i], (TTagView{m_window.rows[i].subItem, "Verdana", clBlue}));
    EXPECT_TRUE(fs::exists(reportPath()));

    EXPECT_TRUE(m_run.isLoggedIn());
    EXPECT_THAT(m_evernote->loginUsers, ElementsAre(u"alice"));
    // The login details are stored trimmed, while the terms below are stored exactly as typed,
    // blanks and empty edits included.
    EXPECT_EQ(loadLoginDetails(), (TLoginDetails{"alice", "secret"}));
    EXPECT_EQ(loadQueryTag("txtSourceTag1"), "");
    EXPECT_EQ(loadQueryTag("txtSourceTag2"), "  robotics ");
    EXPECT_EQ(loadNestedTagsDelimiter(), " ");
}

// The first two failure descriptions become user-name and password messages; any other description
// is wrapped with the error code and the text.
TEST_F(SearchRunTest, LoginFailuresPassThroughAfterTheQueryWasSaved)
{
    struct Case
    {
        const char* description;
        const char* error;
    };
    const Case cases[] = {
        {"A syntax error occurred trying to evaluate a query string", "Invalid user name: alice"},
        {"An invalid field name was used in a query string", "Invalid password"},
        {"boom",
         "Login failed with an OleException with the error code(80004005) and message: boom.  Correct "
         "Evernote DLL in use?"},
    };
    m_window.edits[TSearchEdit::sourceTag1] = " garden ";
    m_window.edits[TSearchEdit::nestedTagsDelimiter] = "::";
    for (const Case& c : cases) {
        m_window.log.clear();
        // Every login attempt throws. The case is captured by reference, which stays valid for
        // this iteration.
        m_evernote->onLogin
            = [&c](const std::u16string&, const std::u16string&) { throw EOleError(kE_FAIL, c.description); };
        EXPECT_EQ(runError(), c.error);
        // Only the indicator going on and off: the error leaves the click after the indicator is
        // put out.
        EXPECT_THAT(m_window.log, ElementsAre("indicator on", "indicator off"));
        EXPECT_FALSE(m_run.isLoggedIn());
    }
    // The query and delimiter were saved even though each login failed, so saving comes before
    // logging in.
    EXPECT_EQ(loadQueryTag("txtSourceTag1"), " garden ");
    EXPECT_EQ(loadNestedTagsDelimiter(), "::");
    // Nothing was written under randomizer while no login succeeded.
    EXPECT_EQ(quickLoadIniVar(kMiscSection, "randomizer", ""), "");

    // A failed login leaves the next run to try again, with the edits' current texts.
    m_evernote->onLogin = nullptr;
    m_window.edits[TSearchEdit::userName] = "bob";
    setTags({"garden"});
    m_run.cmdSearchClick(m_window.request());
    // Three failed attempts plus this one: the fake records each attempt, failing or not, and this
    // run read the edit's new user name.
    EXPECT_EQ(m_evernote->loginUsers.size(), 4u);
    EXPECT_EQ(loadLoginDetails(), (TLoginDetails{"bob", "secret"}));
}

// The second click brings new credentials, yet it neither logs in again nor overwrites the stored
// details; it still searches, and the weak-login notice shows only once.
TEST_F(SearchRunTest, LogsInOncePerProgramRun)
{
    m_window.edits[TSearchEdit::sourceTag1] = "garden";
    setTags({"garden"});
    m_run.cmdSearchClick(m_window.request());
    m_window.edits[TSearchEdit::userName] = "mallory";
    m_window.edits[TSearchEdit::password] = "other";
    m_run.cmdSearchClick(m_window.request());

    EXPECT_THAT(m_evernote->loginUsers, ElementsAre(u"alice"));
    EXPECT_EQ(loadLoginDetails(), (TLoginDetails{"alice", "secret"}));
    EXPECT_EQ(m_window.rows.size(), 1u);
    EXPECT_EQ(std::count(m_window.log.begin(), m_window.log.end(), "weak login notice"), 1);
}

TEST_F(SearchRunTest, LoginNeedsTheApiObjectAndNonBlankTexts)
{
    // Without the API object the run raises before any login attempt, and the indicator is still
    // put out.
    m_window.api = nullptr;
    m_window.edits[TSearchEdit::sourceTag1] = "garden";
    EXPECT_EQ(runError(), "(TfrmMainSorrel.LogInToEvernote) The Evernote API object is unassigned.");
    EXPECT_THAT(m_window.log, ElementsAre("indicator on", "indicator off"));

    m_window.api = m_api.get();
    const std::pair<const char*, const char*> blanks[] = {{" ", "secret"}, {"alice", "\t"}};
    const char* errors[] = {"(TfrmMainSorrel.LogInToEvernote) The user name is blank.",
                            "(TfrmMainSorrel.LogInToEvernote) The password is blank."};
    // Called directly with whitespace-only texts, which count as blank; the call raises before the
    // fake is reached.
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(raisedMessage([&] { m_run.LogInToEvernote(m_api.get(), blanks[i].first, blanks[i].second); }),
                  errors[i]);
    EXPECT_TRUE(m_evernote->loginUsers.empty());
}

TEST_F(SearchRunTest, NestedTagsScoreOnlyTheParentsChildrenAndShowFullNames)
{
    // With "-" the term splits into the prefix "Per-" and the child "entertainment". Only tags
    // starting with "Per-" regardless of case are scored, on the part after the prefix. "Per-"
    // alone leaves nothing to score, so it is skipped, while the rows keep the full names.
    setTags({"Per-entertainment", "per- Entertainment news", "Proj-entertainment", "entertainment", "Per-"});
    m_window.edits[TSearchEdit::sourceTag1] = "Per-entertainment";
    m_window.edits[TSearchEdit::nestedTagsDelimiter] = "-";
    m_run.cmdSearchClick(m_window.request());
    EXPECT_THAT(rowTags(), ElementsAre("Per-entertainment", "per- Entertainment news"));
    EXPECT_EQ(m_window.rows[0].caption, "100");

    // Without the delimiter in the term, or without a delimiter, every tag is scored whole.
    for (const char* delimiter : {"-", ""}) {
        // With "-" the term has no delimiter in it; with "" the nested term is kept whole. Either
        // way the tags outside the "Per-" family must now be scored.
        m_window.edits[TSearchEdit::sourceTag1] = delimiter[0] ? "entertainment" : "Per-entertainment";
        m_window.edits[TSearchEdit::nestedTagsDelimiter] = delimiter;
        m_run.cmdSearchClick(m_window.request());
        EXPECT_THAT(rowTags(), IsSupersetOf({"Proj-entertainment", "entertainment"})) << delimiter;
    }
}

// The window's events run while a search scores, so the user may change the delimiter edit
// between two terms: each term is split by the delimiter the edit holds when its turn comes.
TEST_F(SearchRunTest, EachTermReadsTheDelimiterAfresh)
{
    setTags({"Per-entertainment", "Per:news", "entertainment", "news"});
    m_window.edits[TSearchEdit::sourceTag1] = "Per-entertainment";
    m_window.edits[TSearchEdit::sourceTag2] = "Per:news";
    m_window.edits[TSearchEdit::nestedTagsDelimiter] = "-";
    // Fires as the first term finishes, before the second term asks for its delimiter. "Per:news"
    // is then split at ":", and its prefix keeps "Per-entertainment" and "entertainment" out of
    // the second term's scoring.
    m_window.onRecord = [this](const std::string& entry) {
        if (entry == "status FINISHED Scoring Tag: entertainment")
            m_window.edits[TSearchEdit::nestedTagsDelimiter] = ":";
    };
    m_run.cmdSearchClick(m_window.request());
    EXPECT_THAT(rowTags(), UnorderedElementsAre("Per-entertainment", "Per:news"));
}

TEST_F(SearchRunTest, TheCloudGetsTheBestFiftyAndTheListEveryScore)
{
    std::vector<std::string> tags;
    // Sixty tags that all contain the term, so each one scores above the list's threshold.
    for (int i = 1; i <= 60; ++i)
        tags.push_back("robotics " + std::to_string(i));
    setTags(tags);
    m_window.edits[TSearchEdit::sourceTag1] = "robotics";
    m_run.cmdSearchClick(m_window.request());

    ASSERT_EQ(m_window.rows.size(), 60u);
    ASSERT_EQ(m_window.cloud.size(), 50u);
    // The cloud holds the first fifty rows in the list's order; the last ten appear only in the
    // list.
    for (std::size_t i = 0; i < 50; ++i)
        EXPECT_EQ(m_window.cloud[i].tagText, m_window.rows[i].subItem);
    EXPECT_EQ(m_window.cloud[0].fontName, "Verdana");
    EXPECT_THAT(m_window.steps(), ::testing::Contains("viewer load 50"));
}

// A sphere needs two tags; with fewer the run still shows this search in both views, never the
// previous one's, and never asks the viewer for a sphere it cannot build.
TEST_F(SearchRunTest, FewerThanTwoScoredTagsStillReplaceBothViews)
{
    struct Case
    {
        const char* term;
        std::vector<std::string> rows;
        const char* status;
    };
    const Case cases[] = {
        {"zzzzqqqq", {}, "status No tag scored 30 % or more against the search terms."},
        {"gardening", {"gardening"}, "status Only one tag scored 30 % or more against the search terms."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        // Each case first runs a full search so that the views hold something to replace, then
        // removes the report to prove that the second search writes its own.
        setTags({"robotics", "robotics club", "gardening"});
        m_window.edits[TSearchEdit::sourceTag1] = "robotics";
        m_run.cmdSearchClick(m_window.request());
        fs::remove(reportPath());

        m_window.log.clear();
        m_window.edits[TSearchEdit::sourceTag1] = c.term;
        m_run.cmdSearchClick(m_window.request());
        // The second search does not log in again, so no weak-login notice appears. A single row
        // still gets the selected-tag status, and the count status comes before "viewer few N"
        // (never "viewer load").
        std::vector<std::string> steps
            = {"indicator on", "status Scoring operation finished.", "status Scores dumped to file.",
               "status Sorted scores retrieved.", "ranked list " + std::to_string(c.rows.size())};
        if (!c.rows.empty())
            steps.emplace_back("status Currently selected tag: GARDENING");
        steps.insert(steps.end(),
                     {c.status, "viewer few " + std::to_string(c.rows.size()), "viewer start", "indicator off"});
        EXPECT_THAT(m_window.steps(), ElementsAreArray(steps));
        EXPECT_EQ(rowTags(), c.rows);
        EXPECT_TRUE(fs::exists(reportPath()));
    }
}

// The user changes the term and clicks SEARCH while a search scores: the newer search runs inside
// the older one's event pump, and the older one then stops, so the views and the report end up
// holding the newer search, as the edits and the settings do.
TEST_F(SearchRunTest, ASearchClickedDuringARunOvertakesIt)
{
    setTags({"robotics", "robotics club", "garden", "garden shed"});
    m_window.edits[TSearchEdit::sourceTag1] = "robotics";
    bool clicked = false;
    m_window.onRecord = [&](const std::string& entry) {
        // The flag limits the hook to one nested click; the nested run's own entries also pass
        // through this hook.
        if (clicked || entry != "status Scoring Tag: robotics")
            return;
        clicked = true;
        m_window.edits[TSearchEdit::sourceTag1] = "garden";
        // Runs inside the older search's status call, so the newer search completes before the
        // older one regains control.
        m_run.cmdSearchClick(m_window.request());
    };
    m_run.cmdSearchClick(m_window.request());

    EXPECT_THAT(rowTags(), UnorderedElementsAre("garden", "garden shed"));
    ASSERT_EQ(m_window.cloud.size(), 2u);
    EXPECT_EQ(m_window.cloud[0].tagText, rowTags()[0]);
    const std::string report = loadStringFromFile(reportPath());
    EXPECT_NE(report.find("garden"), std::string::npos);
    EXPECT_EQ(report.find("robotics"), std::string::npos);
    // Only the newer search filled the list. Both runs put the indicator out, the cancelled one
    // included.
    EXPECT_EQ(std::count_if(m_window.log.begin(), m_window.log.end(),
                            [](const std::string& entry) { return entry.starts_with("ranked list"); }),
              1);
    EXPECT_EQ(std::count(m_window.log.begin(), m_window.log.end(), "indicator off"), 2);
    EXPECT_EQ(loadQueryTag("txtSourceTag1"), "garden");
}

// The window's two threads as a test steps them: work for the worker and calls back to the
// window's thread wait in queues until the test runs them, so that the test sets where a newer
// run meets an older one.
class SteppedThreads final : public ISearchThreads
{
public:
    // Queues the work without running it; runWork later runs the oldest job.
    void runOnWorker(std::function<void()> work) override { m_work.push_back(std::move(work)); }
    void runOnWindowThread(std::function<void()> call) override
    {
        m_calls.push_back(std::move(call));
        if (onCallPosted)
            std::exchange(onCallPosted, nullptr)();
    }

    // ASSERT_FALSE returns from this function if nothing is queued, failing the test instead of
    // touching an empty deque.
    void runWork()
    {
        ASSERT_FALSE(m_work.empty());
        auto work = std::move(m_work.front());
        m_work.pop_front();
        work();
    }
    void deliverCalls()
    {
        // Loops until empty, so calls posted by a delivered call run in the same pass.
        while (!m_calls.empty()) {
            auto call = std::move(m_calls.front());
            m_calls.pop_front();
            call();
        }
    }

    // Runs once, as the first call is posted: the user acting on the window's thread while the
    // worker works.
    std::function<void()> onCallPosted;

private:
    std::deque<std::function<void()>> m_work;
    std::deque<std::function<void()>> m_calls;
};

// A newer SEARCH cancels the older one wherever it stands: before its scoring starts, while it
// scores, or once its results are on their way back. Nothing of the older one then reaches the
// views, the status line or the report, and the settings hold the newer terms.
TEST_F(SearchRunTest, ACancelledSearchLeavesViewsReportAndSettingsToTheNewerOne)
{
    enum class TMeeting
    {
        beforeTheOlderScores,
        whileTheOlderScores,
        afterTheOlderPostedItsResults,
    };
    // All three cases share the fixture's window and settings, so each iteration removes the
    // report, clears the log and resets the tags first.
    for (const TMeeting meeting :
         {TMeeting::beforeTheOlderScores, TMeeting::whileTheOlderScores, TMeeting::afterTheOlderPostedItsResults}) {
        SCOPED_TRACE(static_cast<int>(meeting));
        fs::remove(reportPath());
        m_window.log.clear();
        setTags({"robotics", "robotics club", "garden", "garden shed"});
        SteppedThreads threads;
        // A run built with the stepped threads: unlike the fixture's m_run, whose results are in
        // place as soon as the click returns, nothing here happens until the test runs the queues.
        TSearchRun run(m_window, m_settings, threads);
        const auto searchFor = [&](const char* term) {
            m_window.edits[TSearchEdit::sourceTag1] = term;
            run.cmdSearchClick(m_window.request());
        };

        searchFor("robotics");
        if (meeting == TMeeting::beforeTheOlderScores)
            searchFor("garden");
        if (meeting == TMeeting::whileTheOlderScores)
            threads.onCallPosted = [&] { searchFor("garden"); };
        // The deques run in order, so this first runWork always runs the older search's work and
        // the second the newer one's.
        threads.runWork();
        if (meeting == TMeeting::afterTheOlderPostedItsResults)
            searchFor("garden");
        threads.deliverCalls();
        threads.runWork();
        threads.deliverCalls();

        EXPECT_THAT(rowTags(), UnorderedElementsAre("garden", "garden shed"));
        ASSERT_EQ(m_window.cloud.size(), 2u);
        const std::string report = loadStringFromFile(reportPath());
        EXPECT_NE(report.find("garden"), std::string::npos);
        EXPECT_EQ(report.find("robotics"), std::string::npos);
        EXPECT_EQ(loadQueryTag("txtSourceTag1"), "garden");
        // "obotics" and "OBOTICS" catch the term in any form, including the upper-cased
        // selected-tag status.
        EXPECT_EQ(std::count_if(m_window.log.begin(), m_window.log.end(),
                                [](const std::string& entry) {
                                    return entry.find("obotics") != std::string::npos
                                        || entry.find("OBOTICS") != std::string::npos;
                                }),
                  0);
        // Each search, cancelled or not, turns the indicator on once and off once.
        EXPECT_EQ(std::count(m_window.log.begin(), m_window.log.end(), "indicator on"), 2);
        EXPECT_EQ(std::count(m_window.log.begin(), m_window.log.end(), "indicator off"), 2);
        EXPECT_EQ(run.activeSearches(), 0);
    }
}

// Typing re-ranks the names the last SEARCH fetched: no login, no fetch (a tag added to the
// client since is not among them), no report, nothing saved, no indicator. Before the first
// SEARCH, and without a term, it does nothing.
TEST_F(SearchRunTest, ALiveRankingUsesTheFetchedNamesAndTouchesNothingElse)
{
    setTags({"robotics", "robotics club", "garden", "garden shed"});
    // The second argument is the delimiter to apply. Before any SEARCH there are no fetched names,
    // so the call returns false and shows nothing.
    EXPECT_FALSE(m_run.rankFetchedNames({"garden", "", ""}, ""));
    EXPECT_TRUE(m_window.log.empty());

    m_window.edits[TSearchEdit::sourceTag1] = "robotics";
    m_run.cmdSearchClick(m_window.request());
    const std::string report = loadStringFromFile(reportPath());
    // Snapshots of the report and settings text, compared after the live ranking to prove that
    // neither file changed.
    const std::string settings = loadStringFromFile(IniFileName(""));
    // "gardens" is added only to the client, after the fetch, so the live ranking must not show
    // it.
    setTags({"robotics", "robotics club", "garden", "garden shed", "gardens"});
    m_window.log.clear();

    // An all-blank term returns false.
    EXPECT_FALSE(m_run.rankFetchedNames({" ", "", ""}, ""));
    EXPECT_TRUE(m_run.rankFetchedNames({"garden", "", ""}, ""));
    EXPECT_THAT(m_window.log, ElementsAre("live 2"));
    EXPECT_THAT(rowTags(), UnorderedElementsAre("garden", "garden shed"));
    ASSERT_EQ(m_window.cloud.size(), 2u);
    EXPECT_EQ(m_window.cloud[0].tagText, rowTags()[0]);
    // The sphere's points come with the views, the best tag's the nearest to the viewer.
    ASSERT_EQ(m_window.livePoints.size(), 2u);
    // The best-ranked tag's point has the smaller or equal Z.
    EXPECT_LE(m_window.livePoints[0].Z, m_window.livePoints[1].Z);
    EXPECT_EQ(loadStringFromFile(reportPath()), report);
    EXPECT_EQ(loadStringFromFile(IniFileName("")), settings);

    // The delimiter given is the one applied: a blank makes "robotics " the parent here.
    EXPECT_TRUE(m_run.rankFetchedNames({"robotics club", "", ""}, " "));
    EXPECT_THAT(rowTags(), ElementsAre("robotics club"));
}

// A tag that matches two terms fills two rows, and each row knows its own term: the one whose
// score the row shows, whose letters the list marks.
TEST_F(SearchRunTest, EachRowKnowsTheTermItScoredAgainst)
{
    // The second term nests with "-" into the prefix "Per-" and the child "tools". "robotics
    // garden" is matched by both the first and the third term.
    setTags({"robotics garden", "robotics", "garden shed", "Per-garden tools"});
    m_window.edits[TSearchEdit::sourceTag1] = "robotics";
    m_window.edits[TSearchEdit::sourceTag2] = "Per-tools";
    m_window.edits[TSearchEdit::sourceTag3] = "garden";
    m_window.edits[TSearchEdit::nestedTagsDelimiter] = "-";
    m_run.cmdSearchClick(m_window.request());

    const TRankedRows& ranked = m_window.ranked;
    ASSERT_EQ(ranked.termOfRow.size(), ranked.scores.size());
    ASSERT_EQ(ranked.queries.size(), 3u);
    EXPECT_EQ(ranked.queries[1], (NestedTagsQuery{"Per-", "tools"}));
    std::vector<std::size_t> termsOfBoth;
    for (std::size_t k = 0; k < ranked.scores.size(); ++k) {
        const TScoreRec& rec = ranked.scores[k];
        const NestedTagsQuery& query = ranked.queries[ranked.termOfRow[k]];
        const std::string compared
            = query.prefix.empty() ? std::string(rec.details) : Trim(rec.details.substr(query.prefix.size()));
        TSoftScoreRedux scorer;
        configureSearchScorer(scorer);
        std::int32_t pct = 0;
        scorer.score(query.term, compared, pct);
        EXPECT_EQ(pct, rec.pctMaxScore) << rec.details;
        // At least one letter of the tag must be marked for the row's own term.
        const std::vector<bool> marked = matchedTagLetters(query, rec.details);
        EXPECT_NE(std::find(marked.begin(), marked.end(), true), marked.end()) << rec.details;
        if (rec.details == "robotics garden")
            termsOfBoth.push_back(ranked.termOfRow[k]);
    }
    // The tag fills one row per matching term, carrying term indices 0 and 2.
    EXPECT_THAT(termsOfBoth, UnorderedElementsAre(0u, 2u));
}

TEST_F(SearchRunTest, AFailingListFillStillPutsTheIndicatorOut)
{
    setTags({"robotics", "robotics club"});
    m_window.edits[TSearchEdit::sourceTag1] = "robotics";
    // The list fill throws. The error must leave the click unchanged, with "indicator off"
    // recorded right after and no later step such as "viewer start".
    m_window.failOn = "ranked list 2";
    EXPECT_EQ(runError(), "(RecordingWindow) Failing at ranked list 2");
    EXPECT_THAT(
        m_window.steps(),
        ElementsAreArray({"indicator on", "status Scoring operation finished.", "status Scores dumped to file.",
                          "status Sorted scores retrieved.", "viewer load 2", "ranked list 2", "indicator off"}));
}

TEST(AddSrcTag, AppendsTrimmedNonBlankTextsAndRefusesAMissingEdit)
{
    TDynamicStringArray terms;
    // Copying each literal into a std::string gives the pointer argument something to point at.
    // Blank and empty texts are skipped, and the rest are trimmed and appended in order.
    for (const std::string text : {" robotics ", "", " \t ", "garden tools"})
        addSrcTag(terms, &text);
    EXPECT_THAT(terms, ElementsAre("robotics", "garden tools"));
    EXPECT_EQ(raisedMessage([&] { addSrcTag(terms, nullptr); }), "(addSrcTag) The source edit control is unassigned.");
}

} // namespace
} // namespace brindle
