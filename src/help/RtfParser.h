// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindle::rtf {

// A Rich Text Format document as the help box shows it: paragraphs of runs of equally
// formatted text. The parser reads the subset that word processors write for short texts:
// character and paragraph formatting, font and colour tables, Unicode characters, bullets
// written as \pntext groups and HYPERLINK fields. Everything else is skipped.

enum class TAlignment
{
    Left,
    Center,
    Right,
    Justify
};

struct TCharFormat
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    std::int32_t fontSizeHalfPoints = 24;
    std::int32_t font = -1; // index into TDocument::fontNames; -1: the box's own font
    std::optional<std::uint32_t> color; // 0xRRGGBB; none: the box's own colour
    std::optional<std::uint32_t> highlight;
    std::int32_t link = -1; // index into TDocument::links; -1: no link

    bool operator==(const TCharFormat&) const = default;
};

// Lengths in twips (1/1440 inch).
struct TParagraphFormat
{
    TAlignment alignment = TAlignment::Left;
    std::int32_t leftIndent = 0;
    std::int32_t rightIndent = 0;
    std::int32_t firstLineIndent = 0;
    std::int32_t spaceBefore = 0;
    std::int32_t spaceAfter = 0;

    bool operator==(const TParagraphFormat&) const = default;
};

// Text in UTF-16. A line break within a paragraph is U+2028, a tab '\t'.
struct TRun
{
    std::u16string text;
    TCharFormat format;
};

struct TParagraph
{
    TParagraphFormat format;
    std::vector<TRun> runs;
};

struct TDocument
{
    std::vector<TParagraph> paragraphs;
    std::vector<std::string> fontNames;
    // Addresses of HYPERLINK fields: only http, https and mailto addresses become links.
    std::vector<std::string> links;
};

// Limits that keep a hostile file's cost linear in its size and its memory bounded.
inline constexpr std::size_t kMaxGroupDepth = 256;
inline constexpr std::size_t kMaxControlWordLength = 32;
// Input beyond this is not read, as a file cut off there.
inline constexpr std::size_t kMaxInputBytes = std::size_t{8} << 20;
// Beyond these, formatting changes are ignored and paragraph ends become line breaks.
inline constexpr std::size_t kMaxRuns = 200'000;
inline constexpr std::size_t kMaxParagraphs = 100'000;

// Whether the text is RTF at all: it begins with "{\rtf".
bool isRtf(std::string_view text);

// Reads an RTF text (see isRtf) as far as it can: unbalanced braces, a cut-off file and unknown
// control words give what could be read, never an error.
TDocument parseRtf(std::string_view text);

// The document's whole text: paragraphs joined by '\n', as UTF-8 (for tests and diagnostics).
std::string plainText(const TDocument& document);

} // namespace brindle::rtf
