// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <thread>

namespace brindle {

// Writes the bytes of `text` to the file, creating it or replacing its content. Nothing is
// added or converted. Raises EBrindleError naming the path and the system's reason when the
// file cannot be created or written (for instance when its folder does not exist).
void StringToFile(std::string_view text, const std::string& path);

// Writes a file through one buffer, for output too large to build as one string first. The
// file is created (replacing any content) by the constructor; close() writes what is left and
// reports a late error. Every failure raises an EBrindleError naming the routine given, the
// path and the system's reason. A writer destroyed without close() leaves what it had written.
class TFileWriter
{
public:
    TFileWriter(const std::string& path, std::string_view routine);
    ~TFileWriter();

    TFileWriter(const TFileWriter&) = delete;
    TFileWriter& operator=(const TFileWriter&) = delete;

    void write(std::string_view text)
    {
        if (m_buffer.size() + text.size() <= kBufferSize)
            m_buffer.append(text);
        else
            writeBeyondBuffer(text);
    }

    void close();

private:
    static constexpr std::size_t kBufferSize = 64 * 1024;

    void writeBeyondBuffer(std::string_view text);
    void flushBuffer();
    void writeThrough(std::string_view text);

    std::string m_path;
    std::string m_routine;
    int m_fd;
    std::string m_buffer;
};

// Replaces the file's content in one step: the text goes to a new file beside it, which is
// flushed to disk and then renamed over the old one, so that a crash or a full disk leaves the
// old content or the new one, never a mix. A symbolic link is followed and stays: the file it
// leads to is replaced, in its own folder. Only a regular file of the user the folder holding
// `path` belongs to is replaced through a link, and a missing one is made through a link only
// in a folder of that user; named directly, the file may also be the writer's or root's. Any
// other target (another user's file, a folder, a pipe, a loop of links) is refused and left
// as it was, content and mode. The new file is readable and writable by its owner only,
// whatever the old one allowed, because the files written this way hold logins. Stale
// temporaries of earlier writers go first (removeStaleTemporaries). Raises an EBrindleError
// naming the routine given, the path and the system's reason or the refusal's; the old file is
// then as it was and no temporary file is left behind.
void replaceFileOwnerOnly(const std::string& path, std::string_view text, std::string_view routine);

// The new files that replace a file are made beside it as "<file name>.brindle-temporary-"
// followed by six letters or digits. A writer killed before its rename leaves one behind.
inline constexpr std::string_view kTemporaryInfix = ".brindle-temporary-";

// How old a temporary must be before it counts as left behind; a younger one may belong to a
// writer still at work in another process.
inline constexpr int kStaleTemporaryMinutes = 10;

// Removes the temporaries of `path` (named as above, regular files of this user) that have not
// been written to for kStaleTemporaryMinutes. Nothing else is touched, whatever its name, and a
// temporary that cannot be removed is left: this is tidying, which never stops a write.
void removeStaleTemporaries(const std::string& path);

// Writes all of the text to an open file, going on after interruptions by signals. Returns 0,
// or the errno of the write that failed.
int writeFully(int fd, std::string_view text);

// Writes the text to a new file beside `path`, readable and writable by its owner only, and
// flushes it to disk: the first half of putting a file in place in one step. Returns 0 and the
// new file's name in `temporary`, or the errno of the failure with nothing left behind. The
// caller renames or links the file into place and removes it when that fails.
int writeOwnerOnlyTemporary(const std::string& path, std::string_view text, std::string& temporary);

// Creates the folder and any missing parents with mode 0700, whatever the umask; folders that
// exist are left as they are. Returns 0, or the errno of the failure (ENOTDIR when a part of the path is not a folder)
// with the part of the path that failed in `failedPart`.
int makeFoldersOwnerOnly(const std::string& folder, std::string& failedPart);

// Puts a new version of a file in place in one step. The caller writes the new content to
// writePath(), a new file beside the target readable by its owner only (named and tidied as for
// replaceFileOwnerOnly), and then calls commit(), which renames it over the target; until then
// the old file is untouched, so a full disk or a failure leaves it whole, and an object
// destroyed without commit() removes what it wrote. A symbolic link is followed: the file it
// names is replaced, under the rules of replaceFileOwnerOnly. What is not a regular file (a
// device such as /dev/null, a pipe) cannot be replaced and is written in place, when it is
// named directly or through links in a folder of the writer or of root (`--report /dev/stdout`):
// a link in another user's folder (the default report's, for root) never leads a write onto a
// device. Failures raise an EBrindleError naming the routine given, the file and the reason.
class TFileReplacement
{
public:
    TFileReplacement(const std::string& path, std::string_view routine);
    ~TFileReplacement();

    TFileReplacement(const TFileReplacement&) = delete;
    TFileReplacement& operator=(const TFileReplacement&) = delete;

    const std::string& writePath() const { return m_temporary.empty() ? m_target : m_temporary; }
    void commit();

private:
    std::string m_target;
    std::string m_routine;
    std::string m_temporary; // empty when the target is written in place
    std::thread m_releaseReplaced;
};

// The folder a file's path names it in ("." for a bare name), as given: links are not followed.
std::string folderOfFile(const std::string& path);

// The whole content of a stream, read from position 0.
std::string StreamToString(std::istream& stream);

// The whole file. Raises "(loadStringFromFile) "<path>" does not exist." when there is no file
// at the path (a folder is not a file), and an EBrindleError with the system's reason when the
// file exists but cannot be read.
std::string loadStringFromFile(const std::string& path);

} // namespace brindle
