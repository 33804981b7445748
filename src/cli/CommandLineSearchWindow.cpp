// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandLineSearchWindow.h"

namespace brindle {

namespace {

constexpr std::size_t kRowBufferSize = 64 * 1024;

} // namespace

TCommandLineSearchWindow::TCommandLineSearchWindow(TerminalProgress& progress, std::ostream& out)
    : m_progress(progress)
    , m_out(out)
{
}

void TCommandLineSearchWindow::showMessageBox(const std::string& text, const std::string&)
{
    m_message = text;
}

void TCommandLineSearchWindow::displayStatusMessage(const std::string& text, TColor color)
{
    m_progress.displayStatusMessage(text, color);
}

void TCommandLineSearchWindow::displayProgress(std::size_t index, std::size_t count)
{
    m_progress.displayProgress(index, count);
}

// The progress bar is cleared before the first row, which may go to the same terminal; the rows
// go out through one buffer.
void TCommandLineSearchWindow::showRankedList(const TDynamicScoreRecArray& sortedScores)
{
    m_progress.finish();
    std::string rows;
    rows.reserve(kRowBufferSize + 256);
    std::array<char, 12> caption;
    for (const TScoreRec& rec : sortedScores) {
        rows.append(rankedRowCaption(rec.pctMaxScore, caption)).append(1, '\t').append(rec.details).append(1, '\n');
        if (rows.size() >= kRowBufferSize) {
            m_out.write(rows.data(), static_cast<std::streamsize>(rows.size()));
            rows.clear();
        }
    }
    m_out.write(rows.data(), static_cast<std::streamsize>(rows.size()));
    m_out.flush();
    m_hasRows = !sortedScores.empty();
}

} // namespace brindle
