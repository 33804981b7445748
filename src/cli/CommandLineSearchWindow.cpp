// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandLineSearchWindow.h"

#include <array>
#include <cstring>
#include <memory>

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
// go out through one buffer, filled without a library call per piece: a search over a large
// collection lists hundreds of thousands.
void TCommandLineSearchWindow::showRankedList(const TDynamicScoreRecArray& sortedScores)
{
    m_progress.finish();
    const auto buffer = std::make_unique_for_overwrite<char[]>(kRowBufferSize);
    char* at = buffer.get();
    const auto flush = [&] {
        m_out.write(buffer.get(), at - buffer.get());
        at = buffer.get();
    };
    // The details lie in storing order, the rows come in ranked order: each row's details are
    // asked for a few rows ahead, so that the memory is not waited for row by row.
    constexpr std::size_t kAhead = 16;
    std::array<char, 12> captionBuffer;
    constexpr std::size_t kLongestCaption = sizeof captionBuffer + 1; // and the TAB
    for (std::size_t k = 0; k < sortedScores.size(); ++k) {
        if (k + kAhead < sortedScores.size())
            __builtin_prefetch(sortedScores[k + kAhead].details.data());
        const TScoreRec& rec = sortedScores[k];
        const std::size_t longestRow = kLongestCaption + rec.details.size() + 1; // and the newline
        if (buffer.get() + kRowBufferSize - at < static_cast<std::ptrdiff_t>(longestRow))
            flush();
        const std::string_view caption = rankedRowCaption(rec.pctMaxScore, captionBuffer);
        std::memcpy(at, caption.data(), caption.size());
        at += caption.size();
        *at++ = '\t';
        if (longestRow > kRowBufferSize) {
            flush();
            m_out.write(rec.details.data(), static_cast<std::streamsize>(rec.details.size()));
        } else {
            std::memcpy(at, rec.details.data(), rec.details.size());
            at += rec.details.size();
        }
        *at++ = '\n';
    }
    flush();
    m_out.flush();
    m_hasRows = !sortedScores.empty();
}

} // namespace brindle
