// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>

class QTimer;
class QWidget;

namespace brindle {

Q_DECLARE_LOGGING_CATEGORY(lcSearchPhases)

// How the window answers while work runs, measured only while the category "brindle.search" is
// on: the time from a key pressed in an edit to that edit's next repaint (logged for each key),
// and the longest gap between two turns of the event loop since the last reset (a timer asks
// for a turn every millisecond; a longer gap is a stall).
class TResponsivenessWatch : public QObject
{
public:
    explicit TResponsivenessWatch(QObject* parent);
    void resetStalls();
    double longestStallMs() const { return static_cast<double>(m_longestStall) / 1e6; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tick();

    QTimer* m_ticks = nullptr;
    QElapsedTimer m_clock;
    qint64 m_lastTick = 0;
    qint64 m_longestStall = 0;
    QPointer<QObject> m_keyTarget;
    qint64 m_keyPressedAt = 0;
};

// Where the time of the window's searches goes: each phase, with the milliseconds since the
// click, on the debug category "brindle.search" (QT_LOGGING_RULES="brindle.search.debug=true";
// bench/window/window-search.sh and window-live.sh read it). A status opens a phase when its
// first word differs from the last phase's, figures aside, so that thousands of progress lines
// make one phase. A live ranking logs one line when its results are shown. Costs nothing while
// the category is off.
class TSearchPhaseLog
{
public:
    // Starts watching the window's answers when the category is on.
    void attach(QObject* window);
    void begin();
    void status(std::string_view text);
    void mark(std::string_view phase);

    void liveTyped();
    void liveBegan();
    void liveShown(std::size_t rows);

private:
    double stallMs() const;

    QElapsedTimer m_clock;
    std::string m_lastFirstWord;
    TResponsivenessWatch* m_watch = nullptr;
    QElapsedTimer m_sinceKeystroke;
    QElapsedTimer m_sinceLiveBegan;
};

} // namespace brindle
