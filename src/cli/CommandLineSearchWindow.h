// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "cli/TerminalProgress.h"
#include "searchrun/SearchRun.h"

namespace brindle {

// The search run's front end on the command line. Its status is the terminal's progress bar;
// its message box is kept for the caller to print; its list is the output stream (the
// percentage, a TAB and the tag name per row, written through one buffer); it has no cloud.
class TCommandLineSearchWindow final : public ISearchResultsView
{
public:
    TCommandLineSearchWindow(TerminalProgress& progress, std::ostream& out);

    void showMessageBox(const std::string& text, const std::string& title) override;
    void displayStatusMessage(const std::string& text, TColor color) override;
    void processPendingMessages() override { }
    void displayProgress(std::size_t index, std::size_t count) override;
    void turnOnSearchingIndicator() override { }
    void turnOffSearchingIndicator() override { m_progress.finish(); }
    void showRankedList(const TDynamicScoreRecArray& sortedScores) override;
    void showWeakLoginNotice(const std::string& text) override { m_weakLoginNotice = text; }

    // The text of the message box the run showed, if it showed one.
    const std::optional<std::string>& message() const { return m_message; }
    // The notice that the login was stored only weakly, kept for the caller to print after the
    // progress bar is gone.
    const std::optional<std::string>& weakLoginNotice() const { return m_weakLoginNotice; }
    bool hasRows() const { return m_hasRows; }

private:
    TerminalProgress& m_progress;
    std::ostream& m_out;
    std::optional<std::string> m_message;
    std::optional<std::string> m_weakLoginNotice;
    bool m_hasRows = false;
};

} // namespace brindle
