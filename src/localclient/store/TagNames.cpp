// SPDX-License-Identifier: GPL-3.0-or-later
#include "localclient/store/TagNames.h"

#include <cstdio>

#include "common/TextHelpers.h"
#include "common/Utf8.h"
#include "common/WideString.h"

namespace brindle {

namespace {

// The length of the control character starting at `at`, else 0.
std::size_t controlLength(std::string_view text, std::size_t at)
{
    // Bytes past the end read as 0, so a multi-byte sequence cut off at the end of the text never
    // counts as a control character.
    const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    const unsigned first = byte(at);
    if (first < 0x20 || first == 0x7f)
        return 1;
    // C1 controls U+0080 to U+009F are encoded in UTF-8 as 0xC2 followed by 0x80 to 0x9F.
    if (first == 0xc2 && byte(at + 1) >= 0x80 && byte(at + 1) <= 0x9f)
        return 2;
    // U+2028 and U+2029, the line and paragraph separators, are encoded as E2 80 A8 and E2 80 A9.
    if (first == 0xe2 && byte(at + 1) == 0x80 && (byte(at + 2) == 0xa8 || byte(at + 2) == 0xa9))
        return 3;
    return 0;
}

std::string escapeOf(std::string_view character)
{
    char text[8];
    switch (character.size()) {
    case 1:
        if (character[0] == '\n')
            return "\\n";
        if (character[0] == '\r')
            return "\\r";
        if (character[0] == '\t')
            return "\\t";
        std::snprintf(text, sizeof text, "\\x%02X", static_cast<unsigned char>(character[0]));
        return text;
    case 2:
        std::snprintf(text, sizeof text, "\\u%04X", static_cast<unsigned char>(character[1]) & 0xffu);
        return text;
    default:
        // Only the three-byte separators reach here, since controlLength returns 1, 2 or 3.
        return static_cast<unsigned char>(character[2]) == 0xa8 ? "\\u2028" : "\\u2029";
    }
}

} // namespace

bool holdsControlCharacter(std::string_view name)
{
    for (std::size_t at = 0; at < name.size(); ++at)
        if (controlLength(name, at) > 0)
            return true;
    return false;
}

namespace {

// The name with each control character escaped; `appendOther` appends what stands at `at`
// otherwise and returns how many bytes it took.
template <typename AppendOther>
std::string withControlsEscaped(std::string_view name, AppendOther appendOther)
{
    std::string result;
    result.reserve(name.size());
    for (std::size_t at = 0; at < name.size();) {
        if (const std::size_t length = controlLength(name, at); length > 0) {
            result += escapeOf(name.substr(at, length));
            at += length;
        } else {
            at += appendOther(result, name, at);
        }
    }
    return result;
}

} // namespace

std::string visibleTagName(std::string_view name)
{
    return withControlsEscaped(name, [](std::string& visible, std::string_view text, std::size_t at) {
        // A backslash in the name is doubled, so a name that holds a backslash and an "n" shows as
        // "\\n" and cannot be mistaken for an escaped newline.
        if (text[at] == '\\')
            visible += '\\';
        visible += text[at];
        return std::size_t{1};
    });
}

std::string cleanedName(std::string_view name)
{
    constexpr char32_t kReplacementCharacter = 0xfffd;
    // Bytes that do not decode are replaced by U+FFFD, and the whole result is then put in NFC.
    return precomposedUtf8(withControlsEscaped(name, [](std::string& cleaned, std::string_view text, std::size_t at) {
        const TUtf8CodePoint cp = decodeUtf8At(text, at);
        appendUtf8(cleaned, cp.value >= kInvalidByteBase ? kReplacementCharacter : cp.value);
        return cp.length;
    }));
}

std::string tagFoldKey(std::string_view name)
{
    // NFC comes first, then case folding, so names that differ only in case or in how their
    // accents are composed get the same key.
    return caseFoldedUtf8(precomposedUtf8(name));
}

} // namespace brindle
