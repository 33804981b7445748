#pragma once

#include <istream>
#include <string>
#include <string_view>

namespace brindle {

// Writes the bytes of `text` to the file, creating it or replacing its content. Nothing is
// added or converted. Raises EBrindleError naming the path and the system's reason when the
// file cannot be created or written (for instance when its folder does not exist).
void StringToFile(std::string_view text, const std::string& path);

// The whole content of a stream, read from position 0.
std::string StreamToString(std::istream& stream);

// The whole file. Raises "(loadStringFromFile) "<path>" does not exist." when there is no file
// at the path (a folder is not a file), and an EBrindleError with the system's reason when the
// file exists but cannot be read.
std::string loadStringFromFile(const std::string& path);

} // namespace brindle
