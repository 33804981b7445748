#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <string>

#include "app/SearchRun.h"
#include "cli/TerminalProgress.h"

namespace brindle {

// What the window's edits would hold, as the command line gives them.
struct TSearchEditTexts
{
    std::string userName;
    std::string password;
    std::array<std::string, 3> sourceTags;
    std::string nestedTagsDelimiter;
};

// The search run's window on the command line. Its status is the terminal's progress bar;
// its message box is kept for the caller to print; its list is the output stream (the
// percentage, a TAB and the tag name per row, written through one buffer as the run adds
// them); it has no cloud, so loading one never fails. The settings go to the real settings
// store, as the window's do.
class TCommandLineSearchWindow final : public ISearchRunWindow
{
public:
    TCommandLineSearchWindow(TSearchEditTexts edits, TerminalProgress& progress, std::ostream& out,
                             TEvernoteWindowsAPI* evernote, std::optional<std::string> reportPath);

    std::string editText(TSearchEdit edit) override;
    void showMessageBox(const std::string& text, const std::string& title) override;
    void displayStatusMessage(const std::string& text, TColor color) override;
    void processPendingMessages() override { }
    void displayProgress(std::size_t index, std::size_t count) override;
    void turnOnSearchingIndicator() override { }
    void turnOffSearchingIndicator() override { m_progress.finish(); }
    std::int32_t viewerWidth() override { return 0; }
    std::int32_t viewerHeight() override { return 0; }
    void loadTagCloudViewer(const TDynamicTagViewArray&, std::int32_t, std::int32_t) override { }
    void startTagCloudViewer() override { }
    // The progress bar is cleared before the first row, which may go to the same terminal.
    void beginListUpdate() override { m_progress.finish(); }
    void endListUpdate() override { flushRows(); }
    void clearList() override;
    void addListRow(std::string_view caption, std::string_view subItem) override;
    void selectListRow(std::size_t) override { }
    std::string getSelectedListViewTag() override { return m_firstTag; }
    TEvernoteWindowsAPI* evernoteApi() override { return m_evernote; }
    std::string scoreReportPath() override;

    // The text of the message box the run showed, if it showed one.
    const std::optional<std::string>& message() const { return m_message; }
    bool hasRows() const { return m_rowCount > 0; }

private:
    void flushRows();

    TSearchEditTexts m_edits;
    TerminalProgress& m_progress;
    std::ostream& m_out;
    TEvernoteWindowsAPI* m_evernote;
    std::optional<std::string> m_reportPath;
    std::optional<std::string> m_message;
    std::string m_rows;
    std::string m_firstTag;
    std::size_t m_rowCount = 0;
};

} // namespace brindle
