// SPDX-License-Identifier: GPL-3.0-or-later
#include "localclient/program/gui/NoteListWindow.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/gui/QtBridge.h"

namespace brindle {

namespace {

// Column indices of the note list, in the order of the header labels set in the constructor.
enum Column
{
    TitleColumn,
    NotebookColumn,
    DateColumn
};

} // namespace

QString enmlToHtml(const std::string& enml)
{
    struct Rewrite
    {
        const char* pattern;
        const char* replacement;
    };
    static const Rewrite rewrites[] = {
        {R"(<\?xml[^>]*\?>)", ""},
        {R"(<!DOCTYPE[^>]*>)", ""},
        {R"(<en-note\b)", "<div"},
        {R"(</en-note\s*>)", "</div>"},
        {R"(<en-todo\b[^>]*checked\s*=\s*"true"[^>]*/?>)", "\u2611 "},
        {R"(<en-todo\b[^>]*/?>)", "\u2610 "},
        {R"(<en-media\b[^>]*/?>(</en-media>)?)", "[attachment]"},
        {R"(<en-crypt\b[^>]*>.*?</en-crypt>)", "[enciphered text]"},
    };
    QString html = toQString(enml);
    // Every pattern is compiled on each call. DotMatchesEverything lets an en-crypt that spans
    // lines be replaced whole, and the lazy .*? stops at the first closing tag.
    for (const Rewrite& rewrite : rewrites)
        html.replace(QRegularExpression(QString::fromUtf8(rewrite.pattern),
                                        QRegularExpression::CaseInsensitiveOption
                                            | QRegularExpression::DotMatchesEverythingOption),
                     QString::fromUtf8(rewrite.replacement));
    return html;
}

TNoteListWindow::TNoteListWindow(const TShowNotesRequest& request, QWidget* parent)
    : QWidget(parent)
    , m_store(request.store)
    , m_list(new QTreeWidget(this))
    , m_content(new QTextBrowser(this))
    , m_summary(new QLabel(this))
{
    setWindowTitle(tr("Notes: %1").arg(toQString(request.query)));
    m_list->setObjectName("noteList");
    m_content->setObjectName("noteContent");
    m_summary->setObjectName("noteSummary");
    // Note content comes from imported files: show it, never follow its links.
    m_content->setOpenLinks(false);

    m_list->setHeaderLabels({tr("Title"), tr("Notebook"), tr("Date")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    // The title column takes the spare width, and the others keep their size.
    m_list->header()->setSectionResizeMode(TitleColumn, QHeaderView::Stretch);
    for (const TNoteSummary& note : request.notes) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(TitleColumn, toQString(note.title));
        item->setText(NotebookColumn, toQString(note.notebook));
        item->setText(DateColumn, toQString(displayDate(note.updated.empty() ? note.created : note.updated)));
        // The note id is stored in the row, under UserRole of the title column, for
        // showSelectedNote to read back.
        item->setData(TitleColumn, Qt::UserRole, QVariant::fromValue<qlonglong>(note.id));
    }
    // An empty result gets its own text. Otherwise %n chooses the singular or plural form by
    // count.
    m_summary->setText(
        request.notes.empty()
            ? tr("No notes match %1").arg(toQString(request.query))
            : tr("%n note(s) match %1", nullptr, static_cast<int>(request.notes.size())).arg(toQString(request.query)));

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_list);
    splitter->addWidget(m_content);
    // The content pane, index 1, gets twice the stretch of the list.
    splitter->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(splitter, 1);
    resize(960, 600);

    // This is connected before the first row is selected, so that selection already fills the
    // content pane.
    connect(m_list, &QTreeWidget::currentItemChanged, this, &TNoteListWindow::showSelectedNote);
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    m_list->setFocus();
}

void TNoteListWindow::showSelectedNote()
{
    const QTreeWidgetItem* item = m_list->currentItem();
    // With no row, as for an empty result, or no store in the request, the pane is cleared.
    if (item == nullptr || m_store == nullptr) {
        m_content->clear();
        return;
    }
    const auto id = static_cast<std::int64_t>(item->data(TitleColumn, Qt::UserRole).toLongLong());
    m_content->setHtml(enmlToHtml(m_store->noteContent(id)));
}

void TNoteListWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}

} // namespace brindle
