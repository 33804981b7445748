// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/Types.h"
#include "searchrun/SearchScoring.h"
#include "settings/SettingsStore.h"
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
    // The delimiter edit, read when the run saves it and again for each term: the user may change
    // it while the run pumps the window's events.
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

// What a run shows: the status and progress (ISearchStatus, with the window's event pump), its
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
// edits have changed since.
class TSearchRun
{
public:
    TSearchRun(ISearchResultsView& view, ISearchSettings& settings)
        : m_view(view)
        , m_settings(settings)
    {
    }

    // The run of the window's cmdSearchClick. Checks the input (a message box and nothing else
    // when some is missing), saves the search terms, the delimiter and, after the first login,
    // the login; scores every tag name against every term, writes the score report, and fills
    // the cloud (the best kMaxCloudTags) and the list (all). Raises on failure; the searching
    // indicator is off again whatever happens.
    //
    // A SEARCH clicked while this run pumps the window's events runs nested inside it and
    // overtakes it: the overtaken run stops at its next pump, quietly, leaving the report and
    // both views to the newer search, whose terms the edits and the settings now hold.
    void cmdSearchClick(const TSearchRequest& request);

    // Logs in through the notes client access unless a login already succeeded, then stores the
    // trimmed login. When it could be stored only weakly, the view is told so once the search's
    // results are shown, where no status of the run covers it at once.
    void LogInToEvernote(TEvernoteWindowsAPI* evernote, const std::string& userName, const std::string& password);

    bool isLoggedIn() const { return m_isLoggedIn; }

    // The run from the scoring on, with a fresh scorer: scores the tag names against the terms,
    // writes the report and fills the cloud and the list. The SEARCH button comes here after
    // its login; the command line comes here straight with the names of a tag file.
    void scoreAndShowTags(const TDynamicStringArray& searchTerms, std::span<const std::string_view> tagNames,
                          const TDelimiterReader& delimiter);

private:
    void searchAfterInputChecks(const TSearchRequest& request, const TDynamicStringArray& searchTerms,
                                std::uint64_t runNumber);
    void scoreAndShowTags(const TDynamicStringArray& searchTerms, std::span<const std::string_view> tagNames,
                          const TDelimiterReader& delimiter, std::uint64_t runNumber);
    void showScores(const TDynamicScoreRecArray& sortedScores);

    ISearchResultsView& m_view;
    ISearchSettings& m_settings;
    bool m_isLoggedIn = false;
    // The weak-storage notice of the login's save, until a run ends and shows it. The login is
    // saved once per run of the program, so the notice comes once too.
    std::optional<std::string> m_weakLoginNotice;
    // The number of the newest run that passed its input checks; an older run that finds it
    // changed after pumping the window's events has been overtaken.
    std::uint64_t m_latestRun = 0;
};

} // namespace brindle
