// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include <QElapsedTimer>
#include <QLoggingCategory>

namespace brindle {

Q_DECLARE_LOGGING_CATEGORY(lcSearchPhases)

// Where the time of the window's searches goes: each phase, with the milliseconds since the
// click, on the debug category "brindle.search" (QT_LOGGING_RULES="brindle.search.debug=true";
// bench/window/window-search.sh reads it). A status opens a phase when its first word differs
// from the last phase's, figures aside, so that thousands of progress lines make one phase. Costs nothing while
// the category is off.
class TSearchPhaseLog
{
public:
    void begin();
    void status(std::string_view text);
    void mark(std::string_view phase);

private:
    QElapsedTimer m_clock;
    std::string m_lastFirstWord;
};

} // namespace brindle
