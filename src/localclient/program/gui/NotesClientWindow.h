// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QWidget>

#include "localclient/store/NotesStore.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace brindle {

// The window `brindle-notes` opens without a command: create or choose an account, pick or
// drop ENEX export files, import them with a progress bar and a cancel button, and see the
// account's notebooks with their note and tag counts. The import runs on a thread of its own,
// all files in one transaction, so the window stays responsive and a cancel leaves the store
// as it was. Every problem shows as a message in the window, which goes on. The first import
// registers this program as Brindle's notes client when no App Paths file names one.
class TNotesClientWindow : public QWidget
{
    Q_OBJECT

public:
    // `storePath` is the store to use (created with the first account); `notice` is shown at
    // once (what findNotesStore had to say).
    TNotesClientWindow(std::string storePath, const std::string& notice, QWidget* parent = nullptr);
    ~TNotesClientWindow() override;

    // Each file that begins as an ENEX export joins the list; any other is named in the message.
    void addFiles(const QStringList& paths);
    void createAccount();
    void startImport();
    void cancelImport();
    bool isImporting() const { return m_worker.joinable(); }

signals:
    // After an import has ended, whichever way.
    void importFinished();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildLayout();
    void chooseFiles();
    void removeSelectedFiles();
    void refreshAccounts(const QString& select = {});
    void showNotebooks();
    void showMessage(const QString& text, bool isError = false);
    void showProgress(std::uint64_t done, std::uint64_t total);
    void finishImport(const std::vector<TImportSummary>& summaries, const QString& error);
    void showImported(const std::vector<TImportSummary>& summaries);
    void updateButtons();
    TNotesStore* openStore(TNotesStore::TOpenMode mode);
    std::vector<std::string> files() const;

    std::string m_storePath;
    std::unique_ptr<TNotesStore> m_store;
    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    int m_shownPercent = -1;

    QComboBox* m_account;
    QLineEdit* m_newName;
    QLineEdit* m_newPassword;
    QPushButton* m_create;
    QListWidget* m_files;
    QPushButton* m_add;
    QPushButton* m_remove;
    QPushButton* m_import;
    QPushButton* m_cancelButton;
    QProgressBar* m_progress;
    QTreeWidget* m_notebooks;
    QLabel* m_tagTotal;
    QLabel* m_message;
};

} // namespace brindle
