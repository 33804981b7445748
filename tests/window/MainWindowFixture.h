// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "EnexBuilder.h"
#include "FreshAppDataFolder.h"
#include "common/AppPathsIni.h"
#include "common/FileIO.h"
#include "common/gui/MessageBox.h"
#include "common/gui/MessageDialogPresenter.h"
#include "controls/zAnimate.h"
#include "help/HelpCode.h"
#include "localclient/store/NotesStore.h"
#include "window/mainSorrel.h"

namespace brindle {

// A control of the window, found by its name as a user's tools find it.
template <class TControl>
TControl* control(const QWidget& window, const char* name)
{
    auto* found = window.findChild<TControl*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// The real main window in a private config folder (XDG_CONFIG_HOME) where the local notes client
// is installed with the account "demo" (password "demo pw"), and its command-line tool is the
// print_args test program, so that the arguments of a launch can be read back. Every message box
// is answered OK at once and its text kept.
class MainWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MessageBox::setNextAnswer(QMessageBox::Ok);
        m_previousPresenter = setUserMessagePresenter(&m_presenter);
        TAppPathsIni().registerProgram("ENScript.exe", BRINDLE_PRINT_ARGS);
        TAppPathsIni().registerProgram("Evernote.exe", BRINDLE_PRINT_ARGS);
    }

    void TearDown() override
    {
        m_window.reset();
        if (m_savedPath)
            ::setenv("PATH", m_savedPath->c_str(), 1);
        MessageBox::clearNextAnswer();
        MessageBox::takeAnsweredTexts();
        ::unsetenv("BRINDLE_PRINT_ARGS_OUT");
        setUserMessagePresenter(m_previousPresenter);
    }

    void importTags(const std::vector<std::string>& tags)
    {
        TNotesStore store(TNotesStore::defaultPath());
        store.addAccount("demo", "demo pw");
        const std::string file = m_home.path() + "/Demo.enex";
        StringToFile(enexDocument({TTestNote("All", tags).withContent("x")}), file);
        store.importEnex("demo", file);
    }

    // Shows a new window and lets its start-up and its frames' start-up run, with the help
    // documents in place as the program puts them.
    TfrmMainSorrel& startWindow()
    {
        createWindow();
        m_window->show();
        pumpEvents();
        return *m_window;
    }

    TfrmMainSorrel& createWindow()
    {
        seedHelpDocuments(BRINDLE_HELP_DEFAULTS);
        m_window = std::make_unique<TfrmMainSorrel>();
        return *m_window;
    }

    static void pumpEvents()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // Fills the login and the search terms as a user would and clicks SEARCH.
    void search(const std::vector<std::string>& terms, const std::string& password = "demo pw")
    {
        fillSearchEdits(terms, password);
        clickSearchAndWait(*m_window);
    }

    void fillSearchEdits(const std::vector<std::string>& terms, const std::string& password = "demo pw")
    {
        TfrmMainSorrel& window = *m_window;
        control<QLineEdit>(window, "txtUserName")->setText(QStringLiteral("demo"));
        control<QLineEdit>(window, "txtPassword")->setText(QString::fromStdString(password));
        QLineEdit* const edits[]
            = {control<QLineEdit>(window, "txtSourceTag1"), control<QLineEdit>(window, "txtSourceTag2"),
               control<QLineEdit>(window, "txtSourceTag3")};
        for (std::size_t i = 0; i < std::size(edits); ++i)
            edits[i]->setText(i < terms.size() ? QString::fromStdString(terms[i]) : QString());
    }

    // The scoring runs on the window's worker: waits until the search clicked has shown its
    // results, or one begun before it has ended (a search clicked while another runs, as the
    // user may, returns when the older one gives way).
    static void clickSearchAndWait(TfrmMainSorrel& window)
    {
        const int before = window.searchesUnderWay();
        control<TzGradBtn>(window, "cmdSearch")->Click();
        const int after = window.searchesUnderWay();
        if (after > before)
            waitFor([&] { return window.searchesUnderWay() < after; });
    }

    template <class TCondition>
    static void waitFor(TCondition&& condition)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            ASSERT_LT(clock.elapsed(), 60'000) << "waited a minute";
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        pumpEvents();
    }

    // From here on the desktop's opener is print_args, linked into a private PATH as xdg-open: what
    // it is asked to open is written to the file returned.
    std::string recordOpenerLaunches()
    {
        const std::string bin = m_home.path() + "/bin";
        std::filesystem::create_directory(bin);
        std::filesystem::create_symlink(BRINDLE_PRINT_ARGS, bin + "/xdg-open");
        m_savedPath = std::getenv("PATH");
        ::setenv("PATH", bin.c_str(), 1);
        const std::string out = m_home.path() + "/launched";
        ::setenv("BRINDLE_PRINT_ARGS_OUT", out.c_str(), 1);
        return out;
    }

    static std::vector<std::string> answeredBoxes()
    {
        std::vector<std::string> texts;
        for (const QString& text : MessageBox::takeAnsweredTexts())
            texts.push_back(text.toStdString());
        return texts;
    }

    FreshAppDataFolder m_home;
    THelpCodeScope m_helpCode;
    TMessageDialogPresenter m_presenter;
    IUserMessagePresenter* m_previousPresenter = nullptr;
    std::unique_ptr<TfrmMainSorrel> m_window;
    std::optional<std::string> m_savedPath;
};

} // namespace brindle
