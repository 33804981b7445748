// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>
#include <string>

#include "searchrun/SearchScoring.h"

namespace brindle {

// The command line's face for the search run's status: a one-line progress bar, redrawn in
// place, when standard error is a terminal; nothing at all otherwise, so that scripts and
// pipes see only real errors.
class TerminalProgress final : public ISearchStatus
{
public:
    TerminalProgress(std::ostream& err, bool isTerminal);
    ~TerminalProgress() override;

    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void displayStatusMessage(const std::string& text, TColor color) override;
    void processPendingMessages() override { }
    void displayProgress(std::size_t index, std::size_t count) override;

    // Clears the bar so that the next output starts on a clean line.
    void finish();

private:
    void draw();

    std::ostream& m_err;
    bool m_enabled;
    bool m_drawn = false;
    std::string m_term;
    int m_shownPermille = -1;
    double m_percent = 0.0;
};

} // namespace brindle
