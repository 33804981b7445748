// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/FileSnapshot.h"

namespace brindle {

// Tag names from a text file: one per line, LF or CRLF line ends, blank lines skipped
// (a tag name is never blank). Bytes are kept as they are, valid UTF-8 or not.
std::vector<std::string_view> parseTagNames(std::string_view content);

// The tag names of a file, or of standard input when the path is "-", as views into the
// file's content, which the object keeps. A file without a tag name raises an EBrindleError.
class TTagNameFile
{
public:
    explicit TTagNameFile(const std::string& path);

    const std::vector<std::string_view>& names() const { return m_names; }

    // Whether `path` leads to the file the names were read from.
    bool isSameFileAs(const std::string& path) const { return m_file.isSameFileAs(path); }

private:
    TFileSnapshot m_file;
    std::vector<std::string_view> m_names;
};

} // namespace brindle
