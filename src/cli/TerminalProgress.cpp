// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/TerminalProgress.h"

#include "common/TextHelpers.h"

namespace brindle {

namespace {

// Width of the bar in characters; a fill of 50% draws 15 '#' and 15 '.'.
constexpr int kBarWidth = 30;
const std::string kScoringPrefix = "Scoring Tag: ";

} // namespace

TerminalProgress::TerminalProgress(std::ostream& err, bool isTerminal)
    : m_err(err)
    , m_enabled(isTerminal)
{
}

TerminalProgress::~TerminalProgress()
{
    // Clears a bar still on the line when the object goes away, so that later output does not land
    // after it.
    finish();
}

// Of the status lines only the one that starts a term matters here: it names the term.
void TerminalProgress::displayStatusMessage(const std::string& text, TColor /*color*/)
{
    if (!m_enabled || !StartsWith(text, kScoringPrefix, true))
        return;
    m_term = text.substr(kScoringPrefix.size());
    m_percent = 0.0;
    // -1 never equals a computed permille, so the next draw always paints the new term, even at
    // 0%.
    m_shownPermille = -1;
    draw();
}

void TerminalProgress::displayProgress(std::size_t index, std::size_t count)
{
    if (!m_enabled)
        return;
    // The index runs from 0 to count-1: with count 5, index 2 gives 50% and index 4 gives 100%. A
    // count of 0 or 1 shows 0%.
    m_percent = count > 1 ? 100.0 * static_cast<double>(index) / static_cast<double>(count - 1) : 0.0;
    draw();
}

void TerminalProgress::draw()
{
    // Redraws only when the tenth of a percent shown changes: 33.34% and 33.38% both give 333 and
    // are drawn once.
    const int permille = static_cast<int>(m_percent * 10.0);
    if (permille == m_shownPermille)
        return;
    m_shownPermille = permille;
    const int filled = static_cast<int>(m_percent / 100.0 * kBarWidth);
    m_err << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
          << std::string(static_cast<std::size_t>(kBarWidth - filled), '.') << "] ";
    m_err.precision(1);
    // "\x1b[K" erases whatever a longer earlier line left to the right of the new text.
    m_err << std::fixed << m_percent << "%  " << m_term << "\x1b[K" << std::flush;
    m_drawn = true;
}

void TerminalProgress::finish()
{
    if (m_drawn)
        m_err << "\r\x1b[K" << std::flush;
    m_drawn = false;
}

} // namespace brindle
