// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "EnexBuilder.h"
#include "QtAppEnvironment.h"
#include "TempFolder.h"
#include "common/FileIO.h"
#include "localclient/program/gui/NoteListWindow.h"

namespace brindle {
namespace {

// gtest takes ownership of the environment object. The constant exists only so that the
// registration runs during static initialization, before any test starts.
[[maybe_unused]] const auto* const kQtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>);

TEST(NoteListWindow, EnmlBecomesHtmlARichTextViewShows)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE en-note SYSTEM "
         "\"x.dtd\">\n<en-note><b>hi</b></en-note>",
         "\n\n<div><b>hi</b></div>"},
        {"<en-note style=\"a\"><en-todo checked=\"true\"/>done<en-todo/>open</en-note>",
         "<div style=\"a\">\u2611 done\u2610 open</div>"},
        {"<en-media type=\"image/png\" hash=\"ab\"/> and <en-crypt hint=\"h\">QUJD</en-crypt>",
         "[attachment] and [enciphered text]"},
    };
    for (const auto& [enml, html] : cases)
        EXPECT_EQ(enmlToHtml(enml).toStdString(), html);
}

TEST(NoteListWindow, ListsTheNotesAndShowsTheSelectedOne)
{
    TempFolder folder;
    TNotesStore store(folder.path() + "/notes.sqlite");
    store.addAccount("ada", "pw");
    const std::string enex = folder.path() + "/Trips.enex";
    StringToFile(
        enexDocument(
            {TTestNote("Rome", {"t"})
                 .withContent("<en-note><b>Colosseum</b></en-note>")
                 .withUpdated("20240301T120000Z"),
             TTestNote("Oslo", {"t"}).withContent("<en-note>Fjords</en-note>").withCreated("20240201T000000Z")}),
        enex);
    store.importEnex("ada", enex);
    // The request carries three things: the query text the summary label repeats, the notes
    // already found for it, and the store from which the window loads each note's content.
    TShowNotesRequest request{"tag:t", store.findNotes("ada", parseNoteQuery("tag:t")), &store};

    TNoteListWindow window(request);
    window.show();
    auto* list = window.findChild<QTreeWidget*>("noteList");
    auto* content = window.findChild<QTextBrowser*>("noteContent");
    ASSERT_TRUE(list && content);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "Rome");
    // The second column is the notebook, named after the imported file "Trips.enex" without its
    // extension.
    EXPECT_EQ(list->topLevelItem(0)->text(1), "Trips");
    // The stored timestamp "20240301T120000Z" is shown as "2024-03-01 12:00".
    EXPECT_EQ(list->topLevelItem(0)->text(2), "2024-03-01 12:00");
    // The first row is selected once the window shows, so its content appears at once, with the
    // bold markup rendered and absent from the plain text.
    EXPECT_EQ(content->toPlainText(), "Colosseum");
    EXPECT_EQ(window.findChild<QLabel*>("noteSummary")->text(), "2 note(s) match tag:t");

    // Moving the selection down reloads the content view with the second note.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(content->toPlainText(), "Fjords");
    // Escape closes the window, which is why it is no longer visible.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace brindle
