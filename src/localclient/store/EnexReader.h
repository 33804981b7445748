// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brindle {

// One note of an ENEX export file, as the reader hands it over. Title, dates and tags are
// trimmed of surrounding blanks; blank tags are dropped, repeated ones kept.
struct TEnexNote
{
    std::string title;
    std::string created;
    std::string updated;
    std::string content; // the ENML, byte for byte
    std::vector<std::string> tags;
};

inline constexpr std::size_t kMaxNoteContentBytes = 64 * 1024 * 1024;
// Title, dates and each tag; far beyond anything real, but it bounds the memory a file can claim.
inline constexpr std::size_t kMaxNoteFieldBytes = 64 * 1024;

using TEnexNoteSink = std::function<void(const TEnexNote&)>;
using TEnexProgress = std::function<void(std::uint64_t bytesRead, std::uint64_t totalBytes)>;

struct TEnexReadOptions
{
    std::string_view routine = "readEnexFile"; // begins every error message
    std::size_t maxContentBytes = kMaxNoteContentBytes;
    TEnexProgress progress; // called after every chunk read, when set
};

// Streams the file through the XML parser in fixed-size chunks and hands each note to
// `onNote` once its end tag has been read; resource data is skipped unread, so memory stays
// bounded by the largest note allowed whatever the size of the file.
//
// Only XML's own five entities and character references are accepted: any entity declaration,
// an undefined entity and anything that is not well-formed stop the reading with an
// EBrindleError naming the file and the line. Nothing is ever fetched from the network.
// An error raised by `onNote` passes through unchanged. Only a regular file is read.
void readEnexFile(const std::string& path, const TEnexNoteSink& onNote, const TEnexReadOptions& options);

// Raises, naming `routine`, unless the path names a regular file that can be opened for
// reading, as readEnexFile requires. Never waits: a named pipe or a device is refused unread.
void checkEnexFile(const std::string& path, std::string_view routine);

} // namespace brindle
