#include "cli/TagFile.h"

#include <cstdio>
#include <iostream>
#include <iterator>

#include "common/BrindleError.h"
#include "common/FileIO.h"
#include "common/TextHelpers.h"

namespace brindle {

namespace {

std::string readStandardInput()
{
    std::string content;
    char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
        content.append(buffer, got);
    if (std::ferror(stdin))
        throw EBrindleError("Unable to read the tag names from standard input.");
    return content;
}

} // namespace

TDynamicStringArray parseTagNames(std::string_view content)
{
    TDynamicStringArray names;
    while (!content.empty()) {
        const std::size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        content = end == std::string_view::npos ? std::string_view() : content.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!TrimView(line).empty())
            names.emplace_back(line);
    }
    return names;
}

TDynamicStringArray readTagNamesFile(const std::string& path)
{
    return parseTagNames(path == "-" ? readStandardInput() : loadStringFromFile(path));
}

} // namespace brindle
