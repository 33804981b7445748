#include "cli/TagFile.h"

#include <algorithm>

#include "common/BrindleError.h"
#include "common/Prefault.h"
#include "common/TextHelpers.h"

namespace brindle {

std::vector<std::string_view> parseTagNames(std::string_view content)
{
    std::vector<std::string_view> names;
    names.reserve(static_cast<std::size_t>(std::count(content.begin(), content.end(), '\n')) + 1);
    prefaultForWriting(names.data(), names.capacity() * sizeof names[0]);
    while (!content.empty()) {
        const std::size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        content = end == std::string_view::npos ? std::string_view() : content.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!TrimView(line).empty())
            names.push_back(line);
    }
    return names;
}

TTagNameFile::TTagNameFile(const std::string& path)
    : m_file(path == "-" ? "/dev/stdin" : path, "readTagNames")
    , m_names(parseTagNames(m_file.content()))
{
    // Said here, before a search that could only report that no tag scored.
    if (m_names.empty())
        throw EBrindleError("readTagNames",
                            (path == "-" ? std::string("The standard input") : "The file \"" + path + "\"")
                                + " holds no tag names.");
}

} // namespace brindle
