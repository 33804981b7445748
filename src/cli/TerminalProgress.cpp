#include "cli/TerminalProgress.h"

#include <cstdlib>

#include "common/TextHelpers.h"

namespace brindle {

namespace {

constexpr int kBarWidth = 30;
const std::string kScoringPrefix = "Scoring Tag: ";

// The run reports its progress as a bare number ("45.45"); anything else is a status line.
bool parsePercent(const std::string& text, double& percent)
{
    char* end = nullptr;
    percent = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size();
}

} // namespace

TerminalProgress::TerminalProgress(std::ostream& err, bool isTerminal)
    : m_err(err)
    , m_enabled(isTerminal)
{
}

TerminalProgress::~TerminalProgress()
{
    finish();
}

void TerminalProgress::displayStatusMessage(const std::string& text, TColor /*color*/)
{
    if (!m_enabled)
        return;
    if (StartsWith(text, kScoringPrefix, true)) {
        m_term = text.substr(kScoringPrefix.size());
        m_percent = 0.0;
        m_shownPermille = -1;
    } else if (!parsePercent(text, m_percent)) {
        return;
    }
    draw();
}

void TerminalProgress::draw()
{
    const int permille = static_cast<int>(m_percent * 10.0);
    if (permille == m_shownPermille)
        return;
    m_shownPermille = permille;
    const int filled = static_cast<int>(m_percent / 100.0 * kBarWidth);
    m_err << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
          << std::string(static_cast<std::size_t>(kBarWidth - filled), '.') << "] ";
    m_err.precision(1);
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
