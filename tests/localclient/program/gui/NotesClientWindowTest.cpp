// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <unistd.h>

#include <gtest/gtest.h>

#include "EnexBuilder.h"
#include "FreshAppDataFolder.h"
#include "QtAppEnvironment.h"
#include "TempFolder.h"
#include "common/AppFolders.h"
#include "common/AppPathsIni.h"
#include "common/FileIO.h"
#include "localclient/program/gui/NotesClientWindow.h"

namespace brindle {
namespace {

// gtest takes ownership of the environment object. The constant exists only so that the
// registration runs during static initialization.
[[maybe_unused]] const auto* const kQtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>);

// The window on a store in a temporary folder, which does not exist until the first account.
class NotesClientWindowTest : public ::testing::Test
{
protected:
    template <class T>
    T* child(const char* name) const
    {
        // The lookup is by object name. A missing widget records a failure that names it, but the
        // test goes on and the null pointer is returned as is.
        T* widget = m_window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    std::string message() const { return child<QLabel>("message")->text().toStdString(); }

    // Fills the new-account fields and clicks Create, as a user would. The outcome shows in the
    // account combo box and the message label.
    void createAccount(const QString& name, const QString& password)
    {
        child<QLineEdit>("newName")->setText(name);
        child<QLineEdit>("newPassword")->setText(password);
        QTest::mouseClick(child<QPushButton>("create"), Qt::LeftButton);
    }

    std::string writeFile(const std::string& name, const std::string& text) const
    {
        // Creates any subfolders the name holds, such as "big/" or "other/". This lets a test
        // write a second file with the same base name, and so the same notebook name.
        std::filesystem::create_directories(std::filesystem::path(m_folder.path() + "/" + name).parent_path());
        StringToFile(text, m_folder.path() + "/" + name);
        return m_folder.path() + "/" + name;
    }

    // Sends a drag-enter and then a drop, as a file manager would. The enter event must be
    // accepted, or the window would not take the drop. An ASSERT here returns from this helper
    // only, not from the test.
    void drop(const std::vector<std::string>& paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& path : paths)
            urls << QUrl::fromLocalFile(QString::fromStdString(path));
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_window.get(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_window.get(), &event);
    }

    // Clicks Import and waits, with the event loop running, for the import to end.
    void import()
    {
        // The spy is set up before the click, so an import that ends quickly is not missed. wait
        // runs the event loop for up to 60 s.
        QSignalSpy finished(m_window.get(), &TNotesClientWindow::importFinished);
        QTest::mouseClick(child<QPushButton>("import"), Qt::LeftButton);
        ASSERT_TRUE(finished.wait(60000));
    }

    // Notebook, notes, tags of every row.
    std::vector<std::string> notebookRows() const
    {
        // Joins the three columns with spaces. For example, "Trips 2 2" is the notebook Trips with
        // 2 notes and 2 tags.
        std::vector<std::string> rows;
        const QTreeWidget* tree = child<QTreeWidget>("notebooks");
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = tree->topLevelItem(i);
            rows.push_back((item->text(0) + " " + item->text(1) + " " + item->text(2)).toStdString());
        }
        return rows;
    }

    FreshAppDataFolder m_home;
    // Points the system configuration folders at a folder under the fresh home, so the settings of
    // the machine running the test are not read.
    ScopedEnvironmentVariable m_systemConfig{"XDG_CONFIG_DIRS", m_home.path() + "/system"};
    TempFolder m_folder;
    // None of the folders above the store exist yet. The first test checks that opening the window
    // creates none of them.
    std::string m_storePath = m_folder.path() + "/data/CorvanexInc/notes/notes.sqlite";
    // Members are built in declaration order, so the window is created after the home, the
    // environment variable and the folder exist, and it is destroyed before them.
    std::unique_ptr<TNotesClientWindow> m_window
        = std::make_unique<TNotesClientWindow>(m_storePath, "The notes store has moved.");
};

TEST_F(NotesClientWindowTest, CreatesAnAccountImportsDroppedFilesAndListsTheNotebooks)
{
    // The second constructor argument is shown as the first message.
    EXPECT_EQ(message(), "The notes store has moved.");
    EXPECT_EQ(child<QComboBox>("account")->count(), 0);
    EXPECT_FALSE(child<QPushButton>("import")->isEnabled());
    EXPECT_FALSE(std::filesystem::exists(m_storePath)) << "opening the window creates nothing";

    createAccount("ada", "pw");
    EXPECT_EQ(child<QComboBox>("account")->currentText(), "ada");
    EXPECT_EQ(message(), "Created the account \"ada\". Now add ENEX files and click Import.");

    // The two files hold three notes. The tags Travel, Italy, Budget and travel make 3 new tags,
    // because "travel" and "Travel" are one tag regardless of case. Each notebook therefore has 2
    // tags.
    drop({writeFile("Trips.enex",
                    enexDocument({TTestNote("Rome", {"Travel", "Italy"}), TTestNote("Kyoto", {"Travel"})})),
          writeFile("Work.enex", enexDocument({TTestNote("Plan", {"Budget", "travel"})}))});
    EXPECT_EQ(child<QListWidget>("files")->count(), 2);
    import();
    // Nothing named a client: the window that holds the notes is now the one Brindle uses.
    EXPECT_EQ(message(),
              "Imported 3 notes from 2 files (3 new tags).\nRegistered \"" + GetModulePathName() + "\" in \""
                  + m_home.path() + "/CorvanexInc/AppPaths.ini\" as the notes client Brindle uses.");
    // The running test program's path is now what programPath returns for that program name.
    EXPECT_EQ(TAppPathsIni().programPath("Evernote.exe"), GetModulePathName());
    EXPECT_EQ(notebookRows(), (std::vector<std::string>{"Trips 2 2", "Work 1 2"}));
    EXPECT_EQ(child<QLabel>("tagTotal")->text(), "3 tags in all.");
    // After a good import the progress bar stands at 100 and the list of files is emptied.
    EXPECT_EQ(child<QProgressBar>("progress")->value(), 100);
    EXPECT_EQ(child<QListWidget>("files")->count(), 0);

    // A second window finds the account and its notebooks.
    TNotesClientWindow again(m_storePath, "");
    // The account and notebooks live in the store file, so a new window on the same path, with an
    // empty message, finds them.
    EXPECT_EQ(again.findChild<QComboBox*>("account")->currentText(), "ada");
    EXPECT_EQ(again.findChild<QTreeWidget*>("notebooks")->topLevelItemCount(), 2);
}

// Bad input gets a message and changes nothing; the window goes on, and a good import after
// it works.
TEST_F(NotesClientWindowTest, BadInputIsNamedAndLosesNothing)
{
    // An account name a saved login cannot hold, and no name at all.
    for (const char* name : {"ann~x", "ann\tx", "  "}) {
        // Names holding "~" or a tab, and a blank name, are refused. No account appears, and the
        // message speaks of the account without the parenthesized routine tag that store errors
        // carry.
        createAccount(QString::fromUtf8(name), "pw");
        EXPECT_EQ(child<QComboBox>("account")->count(), 0) << name;
        EXPECT_NE(message().find("account"), std::string::npos) << message();
        EXPECT_EQ(message().find("(TNotesStore"), std::string::npos) << "no routine names for the user: " << message();
    }
    createAccount("ada", "pw");
    drop({writeFile("Trips.enex", enexDocument({TTestNote("Rome", {"Travel"})}))});
    import();
    // Snapshot taken after one good import, to compare against once the bad files have been tried.
    const std::vector<std::string> before = notebookRows();

    // Files that are no ENEX export: refused when dropped, named with the line.
    const std::string picture = writeFile("photo.enex", std::string("\x89PNG\r\n\x1a\n", 8) + "data");
    const std::string other = writeFile("feed.enex", "<?xml version=\"1.0\"?>\n<rss/>");
    drop({picture, other});
    EXPECT_EQ(child<QListWidget>("files")->count(), 0);
    EXPECT_NE(message().find("\"" + picture + "\""), std::string::npos) << message();
    EXPECT_NE(message().find("line 2"), std::string::npos) << message();
    EXPECT_EQ(message().find("(TNotesClientWindow)"), std::string::npos) << message();

    // A file of 1 GB that begins as an export and breaks off into NUL bytes: taken, then
    // refused at its line by the import, without reading the rest.
    const std::string huge = writeFile("other/Trips.enex", enexDocument({TTestNote("Paris", {"France"})}));
    // Extends the file to 1 GiB (1 << 30 bytes). The added bytes read as zeros after the valid
    // export, so the parser stops at the first of them.
    ASSERT_EQ(::truncate(huge.c_str(), 1LL << 30), 0);
    // Added directly rather than dropped. Its beginning is a valid export, so the window accepts
    // it.
    m_window->addFiles({QString::fromStdString(huge)});
    ASSERT_EQ(child<QListWidget>("files")->count(), 1);
    import();
    EXPECT_NE(message().find("Nothing was imported: "), std::string::npos) << message();
    EXPECT_NE(message().find("\"" + huge + "\""), std::string::npos) << message();
    EXPECT_NE(message().find(" line "), std::string::npos) << message();
    // The text after "Nothing was imported: " must not begin with a routine tag in parentheses.
    EXPECT_EQ(message().find("Nothing was imported: ("), std::string::npos) << message();
    EXPECT_EQ(notebookRows(), before);
    EXPECT_EQ(child<QListWidget>("files")->count(), 1) << "the files stay for another try";
}

TEST_F(NotesClientWindowTest, AFolderThatCannotBeWrittenIsNamed)
{
    // A plain file named "data" sits where the store's first folder must go. Creating the account
    // therefore fails with the system's "Not a directory" text, named with the store path.
    StringToFile("", m_folder.path() + "/data");
    createAccount("ada", "pw");
    EXPECT_EQ(child<QComboBox>("account")->count(), 0);
    EXPECT_NE(message().find("Cannot open the notes store \"" + m_storePath + "\": Not a directory"), std::string::npos)
        << message();
}

// A cancel halfway through leaves the store as it was, including the notebook the import was
// replacing; the window stays responsive while the import runs.
TEST_F(NotesClientWindowTest, CancelledImportStoresNothing)
{
    createAccount("ada", "pw");
    drop({writeFile("Trips.enex", enexDocument({TTestNote("Rome", {"Travel"})}))});
    import();
    const std::vector<std::string> before = notebookRows();

    std::vector<TTestNote> notes;
    // 3000 notes of 8000 bytes each, about 24 MB per file and two files, so the import runs long
    // enough to be cancelled midway.
    for (int i = 0; i < 3000; ++i)
        notes.push_back(
            TTestNote("Note " + std::to_string(i), {"Tag " + std::to_string(i)}).withContent(std::string(8000, 'x')));
    // "big/Trips.enex" has the same base name as the file imported before, so this import replaces
    // the notebook Trips. The cancel must leave the old Trips intact.
    drop({writeFile("big/Trips.enex", enexDocument(notes)), writeFile("big/More.enex", enexDocument(notes))});
    QSignalSpy finished(m_window.get(), &TNotesClientWindow::importFinished);
    QTest::mouseClick(child<QPushButton>("import"), Qt::LeftButton);
    // Import stays disabled while an import runs.
    EXPECT_FALSE(child<QPushButton>("import")->isEnabled());
    // qWaitFor processes events until progress rises above 0, which shows both that the import has
    // begun and that the window still handles events.
    ASSERT_TRUE(QTest::qWaitFor([&] { return child<QProgressBar>("progress")->value() > 0; }, 60000));
    ASSERT_TRUE(child<QPushButton>("cancel")->isEnabled());
    // When BRINDLE_WINDOW_SHOTS names a folder, a screenshot of the running import is saved there.
    if (const char* folder = std::getenv("BRINDLE_WINDOW_SHOTS"))
        m_window->grab().save(QString("%1/import-under-way.png").arg(folder));
    QTest::mouseClick(child<QPushButton>("cancel"), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(message(), "The import was cancelled; nothing of it was stored.");
    EXPECT_EQ(notebookRows(), before);
    // After the cancel, Import can be clicked again.
    EXPECT_TRUE(child<QPushButton>("import")->isEnabled());
}

} // namespace
} // namespace brindle
