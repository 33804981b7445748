// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

#include "localclient/program/NotesCommandLine.h"

class QLabel;
class QTextBrowser;
class QTreeWidget;

namespace brindle {

// The window that `showNotes` opens: the matching notes (title, notebook, date) on the left,
// the selected note's content as rich text on the right. The first note is selected at once;
// the arrow keys move through the list and Escape closes the window.
class TNoteListWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TNoteListWindow(const TShowNotesRequest& request, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showSelectedNote();

    TNotesStore* m_store;
    QTreeWidget* m_list;
    QTextBrowser* m_content;
    QLabel* m_summary;
};

// A note's ENML as HTML that a rich text view can show: the XML prologue dropped, the note's
// root element a <div>, check boxes, attachments and enciphered text as short markers.
QString enmlToHtml(const std::string& enml);

} // namespace brindle
