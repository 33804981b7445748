#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "app/ListRow.h"
#include "app/SearchScoring.h"
#include "common/Types.h"
#include "tagcloud/TagView.h"

namespace brindle {

class TEvernoteWindowsAPI;

// The main window's edits that a search reads.
enum class TSearchEdit
{
    userName,
    password,
    sourceTag1,
    sourceTag2,
    sourceTag3,
    nestedTagsDelimiter,
};

// What a search run needs from the window around it. The window shows the status, pumps its
// event loop while the run scores (ISearchStatus), and offers the rest below. A second SEARCH
// click may arrive while the events are pumped; the window may then start a nested run.
class ISearchRunWindow : public ISearchStatus
{
public:
    // The edit's current text, exactly as it stands.
    virtual std::string editText(TSearchEdit edit) = 0;

    // A modal box with the text, the title, the information icon and one OK button.
    virtual void showMessageBox(const std::string& text, const std::string& title) = 0;

    virtual void turnOnSearchingIndicator() = 0;
    virtual void turnOffSearchingIndicator() = 0;

    // The tag cloud: its current size, loading it (raises for an empty array, as the viewer
    // does) and starting its animation.
    virtual std::int32_t viewerWidth() = 0;
    virtual std::int32_t viewerHeight() = 0;
    virtual void loadTagCloudViewer(const TDynamicTagViewArray& tagViews, std::int32_t width, std::int32_t height) = 0;
    virtual void startTagCloudViewer() = 0;
    // Fewer than two tags scored, too few for a sphere: the cloud shows the one tag alone, or
    // nothing, and the user learns that the search found next to nothing. Nothing by default.
    virtual void showFewTagViews(const TDynamicTagViewArray& tagViews, std::int32_t width, std::int32_t height);

    // The ranked list.
    virtual void beginListUpdate() = 0;
    virtual void endListUpdate() = 0;
    virtual void clearList() = 0;
    virtual void addListRow(std::string_view caption, std::string_view subItem) = 0;
    virtual void selectListRow(std::size_t row) = 0;
    virtual std::string getSelectedListViewTag() = 0;

    // The window's notes client access; null when the window's start-up did not create it.
    virtual TEvernoteWindowsAPI* evernoteApi() = 0;

    // The settings a run stores. By default the settings store's routines of the same names.
    virtual void saveQueryTag(std::string_view controlName, std::string_view text);
    virtual void saveNestedTagsDelimiter(std::string_view text);
    virtual void saveLoginDetails(const std::string& userName, const std::string& password);

    // Where the score report goes. By default SoftTags.txt in the "scores" folder, created
    // when missing.
    virtual std::string scoreReportPath();
};

// Appends the edit's trimmed text to the search terms unless it is blank. A null text stands
// for a missing edit and raises "(addSrcTag) The source edit control is unassigned.".
void addSrcTag(TDynamicStringArray& searchTerms, const std::string* editText);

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
    explicit TSearchRun(ISearchRunWindow& window)
        : m_window(window)
    {
    }

    // Checks the input (a message box and nothing else when some is missing), saves the search
    // terms, the delimiter and, after the first login, the login; scores every tag name against
    // every term, writes the score report, and fills the cloud (the best kMaxCloudTags) and the
    // list (all). Raises on failure; the searching indicator is off again whatever happens.
    //
    // A SEARCH clicked while this run pumps the window's events runs nested inside it and
    // overtakes it: the overtaken run stops at its next pump, quietly, leaving the report and
    // both views to the newer search, whose terms the edits and the settings now hold.
    void cmdSearchClick();

    // Logs in through the window's notes client access unless a login already succeeded, then
    // stores the trimmed login.
    void LogInToEvernote(const std::string& userName, const std::string& password);

    bool isLoggedIn() const { return m_isLoggedIn; }

    // The run from the scoring on, with a fresh scorer: scores the tag names against the terms,
    // writes the report and fills the cloud and the list. The SEARCH button comes here after
    // its login; the command line comes here straight with the names of a tag file.
    void scoreAndShowTags(const TDynamicStringArray& searchTerms, std::span<const std::string_view> tagNames);

private:
    void searchAfterInputChecks(const std::string& userName, const std::string& password,
                                const TDynamicStringArray& searchTerms, std::uint64_t runNumber);
    void scoreAndShowTags(const TDynamicStringArray& searchTerms, std::span<const std::string_view> tagNames,
                          std::uint64_t runNumber);
    void showScores(const TDynamicScoreRecArray& sortedScores);
    void fillRankedList(const TDynamicScoreRecArray& sortedScores);
    TEvernoteWindowsAPI& requireEvernoteApi(std::string_view routine);

    ISearchRunWindow& m_window;
    bool m_isLoggedIn = false;
    // The number of the newest run that passed its input checks; an older run that finds it
    // changed after pumping the window's events has been overtaken.
    std::uint64_t m_latestRun = 0;
};

} // namespace brindle
