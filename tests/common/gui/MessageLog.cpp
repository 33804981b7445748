// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessageLog.h"

#include <QCoreApplication>
#include <QLoggingCategory>

namespace brindle {

TMessageLog::TMessageLog()
{
    // Installed on the application object, the filter sees every event delivered on this thread.
    QCoreApplication::instance()->installEventFilter(this);
}

TMessageLog::~TMessageLog()
{
    // Removing the filter keeps the application from calling it after the log is destroyed.
    QCoreApplication::instance()->removeEventFilter(this);
}

std::vector<QString> TMessageLog::receivers() const
{
    std::vector<QString> names;
    for (const TReceivedMessage& message : m_received)
        names.push_back(message.receiver);
    return names;
}

bool TMessageLog::eventFilter(QObject* watched, QEvent* event)
{
    if (const auto* message = TWindowMessageEvent::from(event))
        m_received.push_back({watched->objectName(), message->message(), message->wParam(), message->lParam()});
    // Returning false lets each event reach its receiver; the log only observes.
    return false;
}

namespace {

// The handler that was active before ours; it gets every line outside our category and is restored
// afterward.
QtMessageHandler g_previousHandler = nullptr;

void collectLine(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (context.category != nullptr && QLatin1String(context.category) == QLatin1String("brindle.messages"))
        TDebugLines::lines().push_back(text);
    else if (g_previousHandler != nullptr)
        g_previousHandler(type, context, text);
}

} // namespace

TDebugLines::TDebugLines()
{
    // The shared store is cleared so that each TDebugLines starts empty.
    lines().clear();
    // Enables debug output for the brindle.messages category.
    QLoggingCategory::setFilterRules(QStringLiteral("brindle.messages.debug=true"));
    g_previousHandler = qInstallMessageHandler(collectLine);
}

TDebugLines::~TDebugLines()
{
    qInstallMessageHandler(g_previousHandler);
    QLoggingCategory::setFilterRules(QString());
}

std::vector<QString>& TDebugLines::lines()
{
    // A function-local static, shared with collectLine, which has no object to write to.
    static std::vector<QString> collected;
    return collected;
}

} // namespace brindle
