// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QMessageBox>
#include <QString>
#include <QStringList>

namespace brindle {

// Every message box of the program goes through here, so that tests can answer a box before it
// appears instead of blocking on it (the idea of KeePassXC's MessageBox::setNextAnswer). Boxes
// have no owner window and carry the application's title unless they have titles of their own.
class MessageBox
{
public:
    using Button = QMessageBox::StandardButton;

    static Button information(const QString& text, QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    static Button warning(const QString& text, QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    static Button critical(const QString& text, QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    // A box with no icon: the plain message dialog.
    static Button plain(const QString& text, QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    // A box with its own title and one OK button.
    static Button titled(QMessageBox::Icon icon, const QString& title, const QString& text);

    // The title of boxes without their own: the application's name until the program sets it.
    // Not Qt's application display name, which the window system would append to every window's
    // title.
    static void setApplicationTitle(const QString& title);
    static QString applicationTitle();

    // Tests: every following box is answered with `answer` at once and never shown; the texts
    // of the boxes so answered are kept, oldest first, until taken.
    static void setNextAnswer(Button answer);
    static void clearNextAnswer();
    static QStringList takeAnsweredTexts();

private:
    static Button show(QMessageBox::Icon icon, const QString& title, const QString& text,
                       QMessageBox::StandardButtons buttons);
};

} // namespace brindle
