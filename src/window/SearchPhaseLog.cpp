// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/SearchPhaseLog.h"

namespace brindle {

Q_LOGGING_CATEGORY(lcSearchPhases, "brindle.search", QtInfoMsg)

void TSearchPhaseLog::begin()
{
    if (!lcSearchPhases().isDebugEnabled())
        return;
    m_clock.start();
    m_lastFirstWord.clear();
    mark("clicked");
}

void TSearchPhaseLog::status(std::string_view text)
{
    if (!lcSearchPhases().isDebugEnabled() || !m_clock.isValid())
        return;
    // Progress figures ("10.01", "20.02") are one phase: each run of digits counts as one '#'.
    std::string firstWord;
    for (const char c : text.substr(0, text.find(' '))) {
        const bool digit = c >= '0' && c <= '9';
        if (!digit)
            firstWord += c;
        else if (firstWord.empty() || firstWord.back() != '#')
            firstWord += '#';
    }
    if (firstWord == m_lastFirstWord)
        return;
    m_lastFirstWord = std::move(firstWord);
    mark(text);
}

void TSearchPhaseLog::mark(std::string_view phase)
{
    if (!lcSearchPhases().isDebugEnabled() || !m_clock.isValid())
        return;
    qCDebug(lcSearchPhases).noquote()
        << QString::number(static_cast<double>(m_clock.nsecsElapsed()) / 1e6, 'f', 1).rightJustified(9) << "ms"
        << QString::fromUtf8(phase.data(), static_cast<qsizetype>(phase.size()));
}

} // namespace brindle
