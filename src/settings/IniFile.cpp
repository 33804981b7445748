// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/IniFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#ifdef _WIN32
#include <functional>

#include <windows.h>
#else
#include <sys/file.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include "common/BrindleError.h"
#include "common/FileIO.h"
#include "common/FileSystemCalls.h"
#include "common/PlatformFolders.h"
#include "common/PosixOnWindows.h"
#include "common/SystemError.h"
#include "common/TextHelpers.h"

#include <SimpleIni.h>

namespace brindle {

namespace {

constexpr std::string_view kWriteRoutine = "TIniFile.writeString";

[[noreturn]] void raiseSystemError(std::string_view routine, const std::string& what, int errnum)
{
    throw EBrindleError(routine, what + ": " + systemErrorText(errnum));
}

struct TFileContent
{
    enum class TOutcome
    {
        Read,
        Missing,
        Unreadable
    };
    TOutcome outcome = TOutcome::Missing;
    std::string text;
    int errnum = 0;
};

TFileContent readWholeFile(const std::string& path)
{
    TFileContent content;
    const int fd = sys::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        content.errnum = errno;
        const bool missing = content.errnum == ENOENT || content.errnum == ENOTDIR;
        content.outcome = missing ? TFileContent::TOutcome::Missing : TFileContent::TOutcome::Unreadable;
        return content;
    }
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0) {
            content.text.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0) {
            content.outcome = TFileContent::TOutcome::Read;
            break;
        } else if (errno != EINTR) {
            // A folder where the file should be ends up here too (EISDIR).
            content.errnum = errno;
            content.outcome = TFileContent::TOutcome::Unreadable;
            break;
        }
    }
    ::close(fd);
    return content;
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of(platform::kFolderSeparators);
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Held while a writer reads, changes and replaces the file. Without it two writers could each
// load the same old content and the second rename would drop the first writer's change. The
// lock sits on the folder because the file itself is replaced by every write.
#ifdef _WIN32
// Windows locks no folder: a named mutex per folder (a hash of its name) stands for its lock.
class TFolderLock
{
public:
    TFolderLock(const std::string& folder, std::string_view routine)
        : m_mutex(::CreateMutexW(nullptr, FALSE,
                                 (L"Local\\brindle-ini-" + std::to_wstring(std::hash<std::string>{}(folder))).c_str()))
    {
        if (m_mutex == nullptr || ::WaitForSingleObject(m_mutex, INFINITE) == WAIT_FAILED)
            raiseOSError(::GetLastError(), std::string(routine) + ": cannot lock the folder \"" + folder + "\"");
    }
    ~TFolderLock()
    {
        ::ReleaseMutex(m_mutex);
        ::CloseHandle(m_mutex);
    }

    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;

private:
    HANDLE m_mutex;
};
#else
class TFolderLock
{
public:
    TFolderLock(const std::string& folder, std::string_view routine)
        : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_fd < 0)
            raiseSystemError(routine, "Cannot open the folder \"" + folder + "\"", errno);
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno == EINTR)
                continue;
            const int errnum = errno;
            ::close(m_fd);
            raiseSystemError(routine, "Cannot lock the folder \"" + folder + "\"", errnum);
        }
    }
    ~TFolderLock() { ::close(m_fd); } // closing releases the lock

    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;

private:
    int m_fd;
};
#endif

// The library stops reading at a zero byte, which no value holds; it is read as a line end
// instead, so that a damaged line does not hide the lines after it, which the next write would
// otherwise drop.
std::string withoutZeroBytes(std::string text)
{
    std::replace(text.begin(), text.end(), '\0', '\n');
    return text;
}

bool loadIniText(CSimpleIniA& ini, const std::string& text)
{
    return ini.LoadData(withoutZeroBytes(text)) >= 0;
}

bool isCommentOrBlankLine(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(" \t\r");
    return first == std::string_view::npos || line[first] == ';' || line[first] == '#';
}

// The library keeps a comment with the section or key that follows it, and a file that is all
// comments as the file's own; comments after the last section or key belong to nothing and it
// drops them. This is that tail of the file, from its first comment line on (empty when there is
// none), to be written back after the library's text.
std::string trailingComments(const std::string& fileText)
{
    const std::string text = withoutZeroBytes(fileText);
    bool sawEntry = false;
    std::size_t tailStart = std::string::npos;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line(text.data() + at, end - at);
        if (!isCommentOrBlankLine(line)) {
            sawEntry = true;
            tailStart = std::string::npos;
        } else if (tailStart == std::string::npos && line.find_first_of(";#") != std::string_view::npos) {
            tailStart = at;
        }
        at = end + 1;
    }
    return sawEntry && tailStart != std::string::npos ? text.substr(tailStart) : std::string();
}

void configure(CSimpleIniA& ini)
{
    // Values stay in their stored form in memory (see storedForm), so that rewriting the file
    // writes every other value back exactly as it was read.
    ini.SetUnicode(false); // bytes in, bytes out: no conversion, no validation
    ini.SetQuotes(false);
    ini.SetSpaces(false);
    ini.SetMultiLine(false);
}

bool isIniBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isEnclosedInQuotes(std::string_view value)
{
    return value.size() >= 2 && value.front() == '"' && value.back() == '"';
}

// The library trims blanks around a value when it reads one. A value with blanks at either end
// is therefore stored inside a pair of double quotes, which the reader takes off again; so is a
// value that is itself enclosed in quotes, or the reader would take off its own.
std::string storedForm(std::string_view value)
{
    if (value.empty() || !(isIniBlank(value.front()) || isIniBlank(value.back()) || isEnclosedInQuotes(value)))
        return std::string(value);
    // Built by appending: GCC 12 warns falsely (-Wrestrict) about "\"" + std::string at -O3.
    std::string quoted;
    quoted.reserve(value.size() + 2);
    quoted.append(1, '"').append(value).append(1, '"');
    return quoted;
}

std::string_view valueOf(std::string_view stored)
{
    return isEnclosedInQuotes(stored) ? stored.substr(1, stored.size() - 2) : stored;
}

void checkValueFitsOnALine(std::string_view key, std::string_view value, const std::string& fileName)
{
    if (value.find_first_of(std::string_view("\0\n\r", 3)) == std::string_view::npos)
        return;
    throw EBrindleError(kWriteRoutine,
                        "The value of \"" + std::string(key)
                            + "\" holds a zero or line-break byte, which a line of the INI file \"" + fileName
                            + "\" cannot hold; the file was not changed.");
}

} // namespace

void createFolderOwnerOnly(const std::string& folder, std::string_view routine)
{
    std::string failedPart;
    if (const int errnum = makeFoldersOwnerOnly(folder, failedPart); errnum != 0)
        raiseSystemError(routine, "Cannot create the folder \"" + failedPart + "\"", errnum);
}

TIniFile::TIniFile(std::string fileName)
    : m_fileName(std::move(fileName))
{
}

std::string TIniFile::readString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    const TFileContent content = readWholeFile(m_fileName);
    if (content.outcome != TFileContent::TOutcome::Read)
        return std::string(defaultValue);
    CSimpleIniA ini;
    configure(ini);
    if (!loadIniText(ini, content.text))
        return std::string(defaultValue);
    const char* value = ini.GetValue(std::string(section).c_str(), std::string(key).c_str(), nullptr);
    return std::string(value == nullptr ? defaultValue : valueOf(value));
}

std::int32_t TIniFile::readInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const
{
    const std::string text = readString(section, key, "");
    const std::string_view digits = TrimView(text);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return defaultValue;
    return value;
}

void TIniFile::writeString(std::string_view section, std::string_view key, std::string_view value)
{
    const TIniChange change{key, value};
    update(section, {&change, 1});
}

void TIniFile::update(std::string_view section, std::span<const TIniChange> changes)
{
    for (const TIniChange& change : changes)
        if (change.value)
            checkValueFitsOnALine(change.key, *change.value, m_fileName);
    const std::string folder = folderOf(m_fileName);
    createFolderOwnerOnly(folder, kWriteRoutine);
    const TFolderLock lock(folder, kWriteRoutine);

    const TFileContent content = readWholeFile(m_fileName);
    if (content.outcome == TFileContent::TOutcome::Unreadable)
        raiseSystemError(kWriteRoutine,
                         "Cannot read the INI file \"" + m_fileName + "\" to change it; it was left as it is",
                         content.errnum);
    CSimpleIniA ini;
    configure(ini);
    bool changed = loadIniText(ini, content.text);
    const std::string sectionName(section);
    for (auto change = changes.begin(); changed && change != changes.end(); ++change) {
        const std::string keyName(change->key);
        if (change->value)
            changed = ini.SetValue(sectionName.c_str(), keyName.c_str(), storedForm(*change->value).c_str()) >= 0;
        else
            ini.Delete(sectionName.c_str(), keyName.c_str());
    }
    std::string text;
    if (!changed || ini.Save(text) < 0)
        throw EBrindleError(kWriteRoutine, "Out of memory while changing the INI file \"" + m_fileName + "\".");
    text += trailingComments(content.text);
    replaceFileOwnerOnly(m_fileName, text, kWriteRoutine);
}

void TIniFile::writeInteger(std::string_view section, std::string_view key, std::int32_t value)
{
    writeString(section, key, std::to_string(value));
}

} // namespace brindle
