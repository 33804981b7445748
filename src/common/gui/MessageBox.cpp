#include "common/gui/MessageBox.h"

#include <utility>

#include <QApplication>

namespace brindle {

namespace {

std::optional<MessageBox::Button> g_nextAnswer;
QStringList g_answeredTexts;

} // namespace

MessageBox::Button MessageBox::information(const QString& text, QMessageBox::StandardButtons buttons)
{
    return show(QMessageBox::Information, QApplication::applicationDisplayName(), text, buttons);
}

MessageBox::Button MessageBox::warning(const QString& text, QMessageBox::StandardButtons buttons)
{
    return show(QMessageBox::Warning, QApplication::applicationDisplayName(), text, buttons);
}

MessageBox::Button MessageBox::critical(const QString& text, QMessageBox::StandardButtons buttons)
{
    return show(QMessageBox::Critical, QApplication::applicationDisplayName(), text, buttons);
}

MessageBox::Button MessageBox::plain(const QString& text, QMessageBox::StandardButtons buttons)
{
    return show(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, buttons);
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
    return static_cast<Button>(box.exec());
}

} // namespace brindle
