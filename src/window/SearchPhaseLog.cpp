// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/SearchPhaseLog.h"

#include <algorithm>

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>

namespace brindle {

// The category's lowest enabled level is QtInfoMsg, so debug lines (every line this file logs)
// stay off unless a logging rule turns them on.
Q_LOGGING_CATEGORY(lcSearchPhases, "brindle.search", QtInfoMsg)

namespace {

// One decimal, so 12.34 ms prints as "12.3".
QString milliseconds(double ms)
{
    return QString::number(ms, 'f', 1);
}

} // namespace

TResponsivenessWatch::TResponsivenessWatch(QObject* parent)
    : QObject(parent)
    , m_ticks(new QTimer(this))
{
    m_clock.start();
    // A precise timer keeps the 1 ms interval close, so a late tick reflects a busy event loop
    // rather than timer slack.
    m_ticks->setTimerType(Qt::PreciseTimer);
    m_ticks->setInterval(1);
    connect(m_ticks, &QTimer::timeout, this, [this] { tick(); });
    m_ticks->start();
    // A filter on the application object sees the events of every object, which is how key presses
    // and repaints of any edit reach eventFilter.
    QCoreApplication::instance()->installEventFilter(this);
}

void TResponsivenessWatch::resetStalls()
{
    // Taking the current time as the last tick keeps the gap before the reset out of the next
    // measured stall.
    m_lastTick = m_clock.nsecsElapsed();
    m_longestStall = 0;
}

void TResponsivenessWatch::tick()
{
    const qint64 now = m_clock.nsecsElapsed();
    // The first tick after construction only records its time, as m_lastTick starts at 0. Ticks at
    // 10.0 ms and then 13.5 ms make a 3.5 ms stall, which is kept until a longer gap or a reset.
    if (m_lastTick != 0)
        m_longestStall = std::max(m_longestStall, now - m_lastTick);
    m_lastTick = now;
}

bool TResponsivenessWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched) != nullptr) {
        // A second key before the repaint restarts the measurement from the newer key.
        m_keyTarget = watched;
        m_keyPressedAt = m_clock.nsecsElapsed();
    } else if (event->type() == QEvent::Paint && watched == m_keyTarget) {
        qCDebug(lcSearchPhases).noquote()
            << "key to repaint:" << milliseconds(static_cast<double>(m_clock.nsecsElapsed() - m_keyPressedAt) / 1e6)
            << "ms";
        // Clearing the target logs only the first repaint after a key.
        m_keyTarget = nullptr;
    }
    // The watch only observes: every event goes on to its object.
    return false;
}

void TSearchPhaseLog::attach(QObject* window)
{
    // Made once, parented to the window so that it goes with it; with the category off at attach,
    // stallMs reports 0 throughout.
    if (lcSearchPhases().isDebugEnabled() && m_watch == nullptr)
        m_watch = new TResponsivenessWatch(window);
}

double TSearchPhaseLog::stallMs() const
{
    return m_watch ? m_watch->longestStallMs() : 0.0;
}

void TSearchPhaseLog::begin()
{
    if (!lcSearchPhases().isDebugEnabled())
        return;
    // status and mark log nothing until begin has started this clock once.
    m_clock.start();
    // Forgetting the last phase makes the new search's first status always open one.
    m_lastFirstWord.clear();
    if (m_watch)
        m_watch->resetStalls();
    mark("clicked");
}

void TSearchPhaseLog::status(std::string_view text)
{
    if (!lcSearchPhases().isDebugEnabled() || !m_clock.isValid())
        return;
    // Progress figures ("10.01", "20.02") are one phase: each run of digits counts as one '#'.
    std::string firstWord;
    // Without a space, find gives npos and the whole text counts. "10.01%" becomes "#.#%", as does
    // "20.02%", so the second opens no phase.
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
    // Right-justified to 9 characters so the columns line up: 1234.56 ms prints as "   1234.6".
    qCDebug(lcSearchPhases).noquote()
        << QString::number(static_cast<double>(m_clock.nsecsElapsed()) / 1e6, 'f', 1).rightJustified(9) << "ms"
        << QString::fromUtf8(phase.data(), static_cast<qsizetype>(phase.size())) << "(longest event-loop stall"
        << milliseconds(stallMs()) << "ms)";
}

void TSearchPhaseLog::liveTyped()
{
    // Each keystroke restarts this timer, so liveShown measures from the last one.
    if (lcSearchPhases().isDebugEnabled())
        m_sinceKeystroke.start();
}

void TSearchPhaseLog::liveBegan()
{
    if (!lcSearchPhases().isDebugEnabled())
        return;
    m_sinceLiveBegan.start();
    // Resetting here makes the logged stall belong to this ranking alone.
    if (m_watch)
        m_watch->resetStalls();
}

void TSearchPhaseLog::liveShown(std::size_t rows)
{
    if (!lcSearchPhases().isDebugEnabled() || !m_sinceLiveBegan.isValid())
        return;
    qCDebug(lcSearchPhases).noquote() << "live results shown:" << rows << "rows,"
                                      << milliseconds(static_cast<double>(m_sinceLiveBegan.nsecsElapsed()) / 1e6)
                                      << "ms after the ranking began,"
                                      << milliseconds(static_cast<double>(m_sinceKeystroke.nsecsElapsed()) / 1e6)
                                      << "ms after the last keystroke (longest event-loop stall"
                                      << milliseconds(stallMs()) << "ms)";
}

} // namespace brindle
