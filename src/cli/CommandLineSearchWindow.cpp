#include "cli/CommandLineSearchWindow.h"

#include "app/SearchScoring.h"

namespace brindle {

namespace {

constexpr std::size_t kRowBufferSize = 64 * 1024;

} // namespace

TCommandLineSearchWindow::TCommandLineSearchWindow(TSearchEditTexts edits, TerminalProgress& progress,
                                                   std::ostream& out, TEvernoteWindowsAPI* evernote,
                                                   std::optional<std::string> reportPath)
    : m_edits(std::move(edits))
    , m_progress(progress)
    , m_out(out)
    , m_evernote(evernote)
    , m_reportPath(std::move(reportPath))
{
}

std::string TCommandLineSearchWindow::editText(TSearchEdit edit)
{
    switch (edit) {
    case TSearchEdit::userName:
        return m_edits.userName;
    case TSearchEdit::password:
        return m_edits.password;
    case TSearchEdit::sourceTag1:
        return m_edits.sourceTags[0];
    case TSearchEdit::sourceTag2:
        return m_edits.sourceTags[1];
    case TSearchEdit::sourceTag3:
        return m_edits.sourceTags[2];
    case TSearchEdit::nestedTagsDelimiter:
        return m_edits.nestedTagsDelimiter;
    }
    return {};
}

void TCommandLineSearchWindow::showMessageBox(const std::string& text, const std::string&)
{
    m_message = text;
}

void TCommandLineSearchWindow::displayStatusMessage(const std::string& text, TColor color)
{
    m_progress.displayStatusMessage(text, color);
}

void TCommandLineSearchWindow::displayProgress(std::size_t index, std::size_t count)
{
    m_progress.displayProgress(index, count);
}

// The rows already written stay on the stream; the run clears the list only before it fills it.
void TCommandLineSearchWindow::clearList()
{
    m_rows.clear();
    m_firstTag.clear();
    m_rowCount = 0;
}

void TCommandLineSearchWindow::addListRow(std::string_view caption, std::string_view subItem)
{
    if (m_rowCount++ == 0) {
        m_firstTag = subItem;
        m_rows.reserve(kRowBufferSize + 256);
    }
    m_rows.append(caption).append(1, '\t').append(subItem).append(1, '\n');
    if (m_rows.size() >= kRowBufferSize)
        flushRows();
}

std::string TCommandLineSearchWindow::scoreReportPath()
{
    return m_reportPath ? *m_reportPath : prepareScoreReportPath();
}

void TCommandLineSearchWindow::flushRows()
{
    m_out.write(m_rows.data(), static_cast<std::streamsize>(m_rows.size()));
    m_out.flush();
    m_rows.clear();
}

} // namespace brindle
