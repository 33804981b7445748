// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>
#include <vector>

#include <QObject>
#include <QString>

#include "common/gui/WindowMessages.h"

// Object names in GoogleTest's failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace brindle {

// One window message as its receiver got it.
struct TReceivedMessage
{
    QString receiver; // the receiver's object name
    TMessage message = 0;
    TWParam wParam = 0;
    TLParam lParam = 0;

    bool operator==(const TReceivedMessage&) const = default;
};

// Records every window message the application delivers on this thread, in delivery order,
// while it lives (an application-wide event filter, so receivers need no help).
class TMessageLog : public QObject
{
public:
    TMessageLog();
    ~TMessageLog() override;

    const std::vector<TReceivedMessage>& received() const { return m_received; }
    std::vector<QString> receivers() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<TReceivedMessage> m_received;
};

// The message and debug lines of the window-message category while it lives.
class TDebugLines
{
public:
    TDebugLines();
    ~TDebugLines();
    TDebugLines(const TDebugLines&) = delete;
    TDebugLines& operator=(const TDebugLines&) = delete;

    static std::vector<QString>& lines();
};

} // namespace brindle
