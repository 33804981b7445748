// SPDX-License-Identifier: GPL-3.0-or-later
#include "localclient/program/gui/NotesClientWindow.h"

#include <filesystem>

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "common/AppFolders.h"
#include "common/BrindleError.h"
#include "common/gui/QtBridge.h"
#include "localclient/program/NotesCommandLine.h"
#include "localclient/store/EnexImport.h"

namespace brindle {

namespace {

// The routine name passed to checkEnexStart and given to the error that a cancel raises.
constexpr std::string_view kRoutine = "TNotesClientWindow";

// Creates a button whose click calls action on owner. The static_cast is unchecked, so owner must
// be a TNotesClientWindow.
QPushButton* button(const QString& text, QWidget* parent, QWidget* owner, void (TNotesClientWindow::*action)())
{
    auto* result = new QPushButton(text, parent);
    QObject::connect(result, &QPushButton::clicked, static_cast<TNotesClientWindow*>(owner), action);
    return result;
}

// An error as the window shows it: the routine names that begin its lines are for developers.
QString userText(const std::exception& error)
{
    // withoutRoutines removes the routine names from the message before it is shown.
    return toQString(withoutRoutines(error.what()));
}

QString importedText(const std::vector<TImportSummary>& summaries)
{
    // Totals over all files for one status line. Files with 10 and 5 notes and 1 and 2 new tags
    // give "Imported 15 notes from 2 files (3 new tags)."
    std::int64_t notes = 0;
    std::int64_t newTags = 0;
    std::size_t leftOff = 0;
    for (const TImportSummary& summary : summaries) {
        notes += summary.notes;
        newTags += summary.newTags;
        leftOff += summary.tagsLeftOff.size();
    }
    QString text = TNotesClientWindow::tr("Imported %1 notes from %2 files (%3 new tags).")
                       .arg(notes)
                       .arg(summaries.size())
                       .arg(newTags);
    if (leftOff > 0)
        text += TNotesClientWindow::tr(" Left off %1 tags that hold control characters.").arg(leftOff);
    return text;
}

} // namespace

TNotesClientWindow::TNotesClientWindow(std::string storePath, const std::string& notice, QWidget* parent)
    : QWidget(parent)
    , m_storePath(std::move(storePath))
    , m_account(new QComboBox(this))
    , m_newName(new QLineEdit(this))
    , m_newPassword(new QLineEdit(this))
    , m_create(button(tr("Create account"), this, this, &TNotesClientWindow::createAccount))
    , m_files(new QListWidget(this))
    , m_add(button(tr("Add files…"), this, this, &TNotesClientWindow::chooseFiles))
    , m_remove(button(tr("Remove"), this, this, &TNotesClientWindow::removeSelectedFiles))
    , m_import(button(tr("Import"), this, this, &TNotesClientWindow::startImport))
    , m_cancelButton(button(tr("Cancel"), this, this, &TNotesClientWindow::cancelImport))
    , m_progress(new QProgressBar(this))
    , m_notebooks(new QTreeWidget(this))
    , m_tagTotal(new QLabel(this))
    , m_message(new QLabel(this))
{
    setWindowTitle(tr("Brindle Notes"));
    // Drops are accepted over the whole window, subject to the checks in dragEnterEvent.
    setAcceptDrops(true);
    // The names let tests and accessibility tools find the controls.
    const std::pair<QWidget*, const char*> names[] = {
        {m_account, "account"},     {m_newName, "newName"},   {m_newPassword, "newPassword"}, {m_create, "create"},
        {m_files, "files"},         {m_import, "import"},     {m_cancelButton, "cancel"},     {m_progress, "progress"},
        {m_notebooks, "notebooks"}, {m_tagTotal, "tagTotal"}, {m_message, "message"}};
    for (const auto& [widget, name] : names)
        widget->setObjectName(QLatin1String(name));
    buildLayout();
    connect(m_account, &QComboBox::currentTextChanged, this, [this] {
        showNotebooks();
        updateButtons();
    });
    connect(m_files, &QListWidget::itemSelectionChanged, this, &TNotesClientWindow::updateButtons);
    // Enter in the name field moves focus to the password field, and Enter there creates the
    // account.
    connect(m_newName, &QLineEdit::returnPressed, m_newPassword, qOverload<>(&QWidget::setFocus));
    connect(m_newPassword, &QLineEdit::returnPressed, this, &TNotesClientWindow::createAccount);
    // The accounts are loaded before updateButtons runs, so the Import button sees the current
    // account.
    refreshAccounts();
    showMessage(toQString(notice));
    updateButtons();
}

TNotesClientWindow::~TNotesClientWindow()
{
    // Closing the window during an import cancels it; the thread must end before the store and
    // the widgets it reports to go.
    m_cancel = true;
    if (m_worker.joinable())
        m_worker.join();
}

void TNotesClientWindow::buildLayout()
{
    auto* intro = new QLabel(tr("Import the ENEX export files of your notes into an account here, then log in to "
                                "Brindle with that account's name and password."),
                             this);
    intro->setWordWrap(true);

    m_newPassword->setEchoMode(QLineEdit::Password);
    m_newName->setPlaceholderText(tr("name"));
    m_newPassword->setPlaceholderText(tr("password"));
    auto* accountBox = new QGroupBox(tr("Account"), this);
    auto* accountForm = new QFormLayout(accountBox);
    accountForm->addRow(tr("Import into:"), m_account);
    auto* newAccount = new QHBoxLayout;
    newAccount->addWidget(m_newName);
    newAccount->addWidget(m_newPassword);
    newAccount->addWidget(m_create);
    accountForm->addRow(tr("New account:"), newAccount);

    auto* filesBox = new QGroupBox(tr("ENEX files: add them or drop them here"), this);
    auto* filesLayout = new QVBoxLayout(filesBox);
    filesLayout->addWidget(m_files);
    auto* fileButtons = new QHBoxLayout;
    fileButtons->addWidget(m_add);
    fileButtons->addWidget(m_remove);
    fileButtons->addStretch();
    fileButtons->addWidget(m_import);
    filesLayout->addLayout(fileButtons);
    m_files->setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(m_progress, 1);
    progressRow->addWidget(m_cancelButton);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);

    auto* notebooksBox = new QGroupBox(tr("Notebooks of the account"), this);
    auto* notebooksLayout = new QVBoxLayout(notebooksBox);
    m_notebooks->setColumnCount(3);
    m_notebooks->setHeaderLabels({tr("Notebook"), tr("Notes"), tr("Tags")});
    m_notebooks->setRootIsDecorated(false);
    m_notebooks->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_notebooks->header()->setStretchLastSection(false);
    notebooksLayout->addWidget(m_notebooks);
    notebooksLayout->addWidget(m_tagTotal);

    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(accountBox);
    layout->addWidget(filesBox, 1);
    layout->addLayout(progressRow);
    layout->addWidget(notebooksBox, 1);
    layout->addWidget(m_message);
    resize(640, 620);
}

TNotesStore* TNotesClientWindow::openStore(TNotesStore::TOpenMode mode)
{
    std::error_code ignored;
    // The store is opened once and kept. In MustExist mode a missing file, or one whose existence
    // cannot be checked, leaves m_store null instead of raising, so a new user simply sees no
    // accounts.
    if (!m_store && (mode == TNotesStore::TOpenMode::CreateIfMissing || std::filesystem::exists(m_storePath, ignored)))
        m_store = std::make_unique<TNotesStore>(m_storePath, mode);
    return m_store.get();
}

void TNotesClientWindow::showMessage(const QString& text, bool isError)
{
    m_message->setText(text);
    m_message->setStyleSheet(isError ? QStringLiteral("color: #b00020;") : QString());
}

void TNotesClientWindow::refreshAccounts(const QString& select)
{
    // Without a name to select, the current account is kept across the refresh when it is still
    // listed.
    const QString keep = select.isEmpty() ? m_account->currentText() : select;
    QStringList names;
    try {
        if (TNotesStore* store = openStore(TNotesStore::TOpenMode::MustExist))
            for (const std::string& name : store->accountNames())
                names << toQString(name);
    } catch (const EBrindleError& e) {
        showMessage(userText(e), true);
    }
    // The signal is blocked while the list is rebuilt, so showNotebooks does not run for each
    // intermediate change. It is called once at the end.
    const QSignalBlocker blocker(m_account);
    m_account->clear();
    m_account->addItems(names);
    if (const int index = m_account->findText(keep); index >= 0)
        m_account->setCurrentIndex(index);
    if (names.isEmpty())
        m_account->setPlaceholderText(tr("no account yet: create one below"));
    showNotebooks();
}

void TNotesClientWindow::showNotebooks()
{
    m_notebooks->clear();
    m_tagTotal->clear();
    // With no store or no account chosen, both panes stay empty.
    if (m_store == nullptr || m_account->currentText().isEmpty())
        return;
    const std::string account = toStdString(m_account->currentText());
    try {
        for (const TNotebookSummary& notebook : m_store->notebookSummaries(account)) {
            auto* item = new QTreeWidgetItem(
                m_notebooks,
                {toQString(notebook.name), QString::number(notebook.notes), QString::number(notebook.tags)});
            item->setTextAlignment(1, Qt::AlignRight);
            item->setTextAlignment(2, Qt::AlignRight);
        }
        // The total counts the account's tag names rather than adding up the Tags column.
        const auto tags = m_store->tagNames(account).size();
        m_tagTotal->setText(tags == 1 ? tr("1 tag in all.") : tr("%1 tags in all.").arg(tags));
    } catch (const EBrindleError& e) {
        showMessage(userText(e), true);
    }
}

void TNotesClientWindow::createAccount()
{
    try {
        // CreateIfMissing means the first account creates the store file.
        const std::string name = openStore(TNotesStore::TOpenMode::CreateIfMissing)
                                     ->addAccount(toStdString(m_newName->text()), toStdString(m_newPassword->text()));
        // The fields are cleared only on success, so a refused name stays in place to be
        // corrected.
        m_newName->clear();
        m_newPassword->clear();
        refreshAccounts(toQString(name));
        showMessage(tr("Created the account \"%1\". Now add ENEX files and click Import.").arg(toQString(name)));
    } catch (const EBrindleError& e) {
        showMessage(userText(e), true);
    }
    // Runs after success and after an error alike, so Import can become available for a new
    // account.
    updateButtons();
}

void TNotesClientWindow::addFiles(const QStringList& paths)
{
    QStringList refused;
    for (const QString& path : paths) {
        // A path already in the list is skipped without a message.
        if (!m_files->findItems(path, Qt::MatchExactly).isEmpty())
            continue;
        try {
            // Only the start of the file is checked here. Refused files are collected into one
            // message instead of one message per file.
            checkEnexStart(toStdString(path), kRoutine);
            m_files->addItem(path);
        } catch (const EBrindleError& e) {
            refused << userText(e);
        }
    }
    if (!refused.isEmpty())
        showMessage(tr("Not added, as not an ENEX export file that can be read:\n%1").arg(refused.join('\n')), true);
    updateButtons();
}

void TNotesClientWindow::chooseFiles()
{
    addFiles(QFileDialog::getOpenFileNames(this, tr("ENEX export files"), QString(),
                                           tr("ENEX export files (*.enex);;All files (*)")));
}

void TNotesClientWindow::removeSelectedFiles()
{
    // Deleting the items removes them from the list.
    qDeleteAll(m_files->selectedItems());
    updateButtons();
}

void TNotesClientWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Drops are refused during an import. Without acceptance here, dropEvent is not called.
    if (event->mimeData()->hasUrls() && !isImporting())
        event->acceptProposedAction();
}

void TNotesClientWindow::dropEvent(QDropEvent* event)
{
    QStringList paths;
    // URLs that are not local files are ignored.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    addFiles(paths);
    event->acceptProposedAction();
}

std::vector<std::string> TNotesClientWindow::files() const
{
    std::vector<std::string> result;
    for (int row = 0; row < m_files->count(); ++row)
        result.push_back(toStdString(m_files->item(row)->text()));
    return result;
}

// The import has a store connection of its own on its thread; it reports to the window through
// queued calls, which Qt drops once the window is gone.
void TNotesClientWindow::startImport()
{
    // Repeated clicks and incomplete state do nothing, matching the conditions that updateButtons
    // uses to enable Import.
    if (isImporting() || m_store == nullptr || m_account->currentText().isEmpty() || m_files->count() == 0)
        return;
    m_cancel = false;
    m_shownPercent = -1;
    m_progress->setValue(0);
    showMessage(tr("Importing…"));
    // The account name and paths are copied into the thread at start, so the worker reads no
    // widgets. Through this it uses only m_storePath, m_cancel and queued calls.
    m_worker = std::thread([this, account = toStdString(m_account->currentText()), paths = files()] {
        std::vector<TImportSummary> summaries;
        QString error;
        try {
            // Opened with MustExist. startImport already required m_store, so the file is there.
            summaries = TNotesStore(m_storePath, TNotesStore::TOpenMode::MustExist)
                            .importEnexFiles(account, paths, [this](std::uint64_t done, std::uint64_t total) {
                                // The cancel flag is checked at each progress report. Throwing
                                // there aborts the import, which stores nothing, as the
                                // all-or-none import promises.
                                if (m_cancel)
                                    throw EBrindleError(kRoutine, "cancelled");
                                // The call is queued so that showProgress runs on the GUI thread.
                                QMetaObject::invokeMethod(
                                    this, [this, done, total] { showProgress(done, total); }, Qt::QueuedConnection);
                            });
        } catch (const std::exception& e) {
            // Any std::exception, including the cancel, becomes the error text. An empty text
            // means success.
            error = userText(e);
        }
        // summaries and error are copied into the queued call, which is the worker's last action.
        QMetaObject::invokeMethod(
            this, [this, summaries, error] { finishImport(summaries, error); }, Qt::QueuedConnection);
    });
    updateButtons();
}

void TNotesClientWindow::cancelImport()
{
    // Only the flag is set here. The worker sees it at its next progress report, and finishImport
    // tells the outcome.
    m_cancel = true;
    m_cancelButton->setEnabled(false);
    showMessage(tr("Cancelling…"));
}

void TNotesClientWindow::showProgress(std::uint64_t done, std::uint64_t total)
{
    // Same rounded-down percentage as the command line: 1 of 3 gives 33, and a total of 0 gives
    // 100.
    const int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
    if (percent != m_shownPercent)
        m_progress->setValue(m_shownPercent = percent);
}

// A cancel that came after the last chunk was read is too late: the import is stored, and
// the message says so.
void TNotesClientWindow::finishImport(const std::vector<TImportSummary>& summaries, const QString& error)
{
    // The worker posted this call as its last step, so the join only waits for the thread to end.
    m_worker.join();
    if (error.isEmpty()) {
        m_files->clear();
        showImported(summaries);
    } else if (m_cancel) {
        showMessage(tr("The import was cancelled; nothing of it was stored."));
    } else {
        showMessage(tr("Nothing was imported: %1").arg(error), true);
    }
    // The bar shows 100 after success and 0 otherwise.
    m_progress->setValue(error.isEmpty() ? 100 : 0);
    showNotebooks();
    updateButtons();
    emit importFinished();
}

// With the notes in, Brindle's first search needs nothing more: when no App Paths file names a
// client yet, this program becomes the one Brindle uses.
void TNotesClientWindow::showImported(const std::vector<TImportSummary>& summaries)
{
    QString text = importedText(summaries);
    try {
        // A registration error still leaves the import stored. The import summary is shown along
        // with the error, in error colour.
        if (const std::optional<std::string> registered = registerNotesClient(GetModulePathName(), true))
            text += '\n' + toQString(*registered);
    } catch (const EBrindleError& e) {
        showMessage(text + '\n' + userText(e), true);
        return;
    }
    showMessage(text);
}

void TNotesClientWindow::updateButtons()
{
    const bool importing = isImporting();
    const bool hasAccount = !m_account->currentText().isEmpty();
    m_account->setEnabled(!importing);
    m_create->setEnabled(!importing);
    m_add->setEnabled(!importing);
    m_remove->setEnabled(!importing && !m_files->selectedItems().isEmpty());
    m_import->setEnabled(!importing && hasAccount && m_files->count() > 0);
    // Cancel is available only during an import and only until it has been pressed.
    m_cancelButton->setEnabled(importing && !m_cancel);
}

} // namespace brindle
