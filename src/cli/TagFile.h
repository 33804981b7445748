#pragma once

#include <string>
#include <string_view>

#include "common/Types.h"

namespace brindle {

// Tag names from a text file: one per line, LF or CRLF line ends, blank lines skipped
// (a tag name is never blank). Bytes are kept as they are, valid UTF-8 or not.
TDynamicStringArray parseTagNames(std::string_view content);

// Reads the file at path, or standard input when path is "-".
TDynamicStringArray readTagNamesFile(const std::string& path);

} // namespace brindle
