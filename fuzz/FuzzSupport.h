// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "TempFolder.h"
#include "common/FileIO.h"

// What the fuzz targets share: the input as text, one scratch folder per process, and the
// report of a broken property.
namespace brindle::fuzz {

inline std::string_view inputText(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// Made at the first input and removed when the fuzzer exits; every input reuses the same file
// names in it, so the disk holds one input's files at a time.
inline const std::string& scratchFolder()
{
    static const TempFolder folder;
    return folder.path();
}

inline std::string scratchPath(std::string_view name)
{
    return scratchFolder() + "/" + std::string(name);
}

inline std::string writeScratchFile(std::string_view name, std::string_view content)
{
    std::string path = scratchPath(name);
    StringToFile(content, path);
    return path;
}

// The text without any of the bytes in `dropped` (which may include a zero byte).
inline std::string withoutBytes(std::string_view text, std::string_view dropped)
{
    std::string kept;
    for (const char c : text)
        if (dropped.find(c) == std::string_view::npos)
            kept.push_back(c);
    return kept;
}

// Printable ASCII as it is, every other byte as \xHH, so that the report shows blanks,
// quotes and control bytes unambiguously.
inline std::string escaped(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '\\' && c != '"') {
            out.push_back(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        }
    }
    return out + "\"";
}

// Aborting is how a fuzz target reports a broken property: libFuzzer then keeps the input.
[[noreturn]] inline void propertyBroken(const std::string& property, const std::string& details)
{
    std::fprintf(stderr, "\n*** Property broken: %s\n%s\n", property.c_str(), details.c_str());
    std::abort();
}

} // namespace brindle::fuzz
