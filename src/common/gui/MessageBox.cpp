// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/gui/MessageBox.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>

namespace brindle {

namespace {

std::optional<MessageBox::Button> g_nextAnswer;
QStringList g_answeredTexts;
std::optional<QString> g_applicationTitle;

// A box wraps its text at about 500 pixels, which breaks lines its text already laid out into
// ragged pairs. A text of several lines gets a label as wide as its widest line instead, as far
// as the screen allows (wider, the box would break the lines inside words).
void keepLinesWhole(QMessageBox& box, const QString& text)
{
    if (!text.contains(QLatin1Char('\n')))
        return;
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (label == nullptr)
        return;
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line.trimmed()) + metrics.averageCharWidth());
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen != nullptr ? screen->availableGeometry().width() : 1024;
    // Qt's own limit for a box's width, less room for the icon.
    const int limit = (screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000)) - 100;
    label->setMinimumWidth(std::min(widest, limit));
}

} // namespace

void MessageBox::setApplicationTitle(const QString& title)
{
    g_applicationTitle = title;
}

QString MessageBox::applicationTitle()
{
    return g_applicationTitle.value_or(QCoreApplication::applicationName());
}

MessageBox::Button MessageBox::information(const QString& text, QMessageBox::StandardButtons buttons)
{
    return show(QMessageBox::Information, applicationTitle(), text, buttons);
}

MessageBox::Button MessageBox::warning(const QString& text, QMessageBox::StandardButtons buttons)
{
    return show(QMessageBox::Warning, applicationTitle(), text, buttons);
}

MessageBox::Button MessageBox::critical(const QString& text, QMessageBox::StandardButtons buttons)
{
    return show(QMessageBox::Critical, applicationTitle(), text, buttons);
}

MessageBox::Button MessageBox::plain(const QString& text, QMessageBox::StandardButtons buttons)
{
    return show(QMessageBox::NoIcon, applicationTitle(), text, buttons);
}

MessageBox::Button MessageBox::titled(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    return show(icon, title, text, QMessageBox::Ok);
}

void MessageBox::setNextAnswer(Button answer)
{
    g_nextAnswer = answer;
}

void MessageBox::clearNextAnswer()
{
    g_nextAnswer.reset();
}

QStringList MessageBox::takeAnsweredTexts()
{
    return std::exchange(g_answeredTexts, {});
}

MessageBox::Button MessageBox::show(QMessageBox::Icon icon, const QString& title, const QString& text,
                                    QMessageBox::StandardButtons buttons)
{
    if (g_nextAnswer) {
        g_answeredTexts.append(text);
        return *g_nextAnswer;
    }
    QMessageBox box(icon, title, text, buttons);
    keepLinesWhole(box, text);
    return static_cast<Button>(box.exec());
}

} // namespace brindle
