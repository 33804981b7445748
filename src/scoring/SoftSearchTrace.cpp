// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoring/SoftSearchTrace.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "common/BrindleError.h"
#include "common/FileIO.h"
#include "common/PosixOnWindows.h"
#include "common/SystemError.h"

namespace brindle {

namespace {

// Every trace line ends in CRLF whatever the platform.
constexpr std::string_view kLineEnd = "\r\n";

[[noreturn]] void raiseLogWriteError(const std::string& path, int errnum)
{
    throw EBrindleError("TSoftScoreRedux.score::dumpSoftSearch",
                        "Cannot write the log file \"" + path + "\": " + systemErrorText(errnum));
}

// The characters of a text with one space between each two, as the trace lines them up.
void appendSpaced(std::string& out, std::size_t indent, std::string_view text)
{
    out.append(indent, ' ');
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0)
            out.push_back(' ');
        out.push_back(text[i]);
    }
    out.append(kLineEnd);
}

// The formats used here print one int32 and a few fixed characters, well within 32 bytes, so
// snprintf never truncates.
void appendFormatted(std::string& out, const char* format, std::int32_t value)
{
    char text[32];
    const int length = std::snprintf(text, sizeof text, format, value);
    out.append(text, static_cast<std::size_t>(length));
}

// Row 3 with cells {1, 0} and score 5 gives "Row[ 3] ->  1  0-> Score:  5".
void appendRow(std::string& out, std::int32_t row, const TDynamicIntegerArray& cells, std::int32_t score)
{
    appendFormatted(out, "Row[%2d] -> ", row);
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (c > 0)
            out.push_back(' ');
        appendFormatted(out, "%2d", cells[c]);
    }
    appendFormatted(out, "-> Score: %2d", score);
    out.append(kLineEnd);
}

std::string formatBlock(std::string_view shorter, std::string_view longer, std::int32_t si, std::int32_t lj,
                        std::int32_t r, const TMatchMarkers& matchMarkers, const TDynamicIntegerArray& rowScores)
{
    // Each character takes two columns once spaced, so the offset is doubled: si 0 and lj 3 give
    // an indent of 6, shifting the shorter text three characters right, while the longer one
    // starts at 0.
    const auto indent = static_cast<std::size_t>(2 * std::abs(static_cast<std::int64_t>(si) - lj));
    std::string block(29, '-');
    block.append(kLineEnd);
    appendSpaced(block, lj > 0 ? indent : 0, shorter);
    appendSpaced(block, si > 0 ? indent : 0, longer);
    block.append(kLineEnd);
    // Rows 0 to r inclusive are printed; dumpSoftSearch has checked that r indexes both tables.
    for (std::int32_t row = 0; row <= r; ++row) {
        const auto index = static_cast<std::size_t>(row);
        appendRow(block, row, matchMarkers[index], rowScores[index]);
    }
    return block;
}

void appendToFile(const std::string& path, std::string_view text)
{
    // Opened for each block in append mode, so blocks pile up until removeLog clears the file;
    // 0666 is narrowed by the umask.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0)
        raiseLogWriteError(path, errno);
    if (const int errnum = writeFully(fd, text); errnum != 0) {
        ::close(fd);
        raiseLogWriteError(path, errnum);
    }
    if (::close(fd) != 0)
        raiseLogWriteError(path, errno);
}

} // namespace

TSoftSearchTrace::TSoftSearchTrace(std::string logFileName)
    : m_logFileName(std::move(logFileName))
{
}

void TSoftSearchTrace::removeLog() const
{
    // remove() reports a missing file as success and any other failure through the error code.
    std::error_code error;
    // A missing file counts as success, so clearing a log that was never written does not raise.
    std::filesystem::remove(m_logFileName, error);
    if (error)
        throw EBrindleError("TSoftScoreRedux.doScore", "Unable to delete the log file: " + m_logFileName);
}

void TSoftSearchTrace::dumpSoftSearch(std::string_view shorter, std::string_view longer, std::int32_t si,
                                      std::int32_t lj, std::int32_t r, const TMatchMarkers& matchMarkers,
                                      const TDynamicIntegerArray& rowScores) const
{
    // An empty table is named as such rather than as a bad row index.
    if (matchMarkers.empty())
        throw EBrindleError("TSoftScoreRedux.score::dumpSoftSearch", "Match markers table is empty.");
    if (r < 0 || static_cast<std::size_t>(r) >= matchMarkers.size())
        throw EBrindleError("TSoftScoreRedux.score::dumpSoftSearch", "Invalid active row index.");
    // Equal sizes guarantee rowScores[index] exists for every row formatBlock prints.
    if (rowScores.size() != matchMarkers.size())
        throw EBrindleError("TSoftScoreRedux.score::dumpSoftSearch",
                            "Match markers table and row scores array are "
                            "not the same length.");
    appendToFile(m_logFileName, formatBlock(shorter, longer, si, lj, r, matchMarkers, rowScores));
}

} // namespace brindle
