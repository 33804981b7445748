// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/Utf8.h"

namespace brindle {

TUtf8CodePoint decodeUtf8At(std::string_view text, std::size_t at)
{
    // At must be below text.size(): the lead byte is read without a bounds check.
    const auto lead = static_cast<unsigned char>(text[at]);
    // A failed decode consumes only the lead byte, so a scan goes on at the next byte; a stray
    // 0x80 gives 0x110080, which appendUtf8 turns back into 0x80.
    const TUtf8CodePoint invalid{kInvalidByteBase + lead, 1};
    if (lead < 0x80)
        return {lead, 1};
    std::size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    // The lead's high bits give the sequence length and its payload bits: 0xC3 & 0xE0 is 0xC0, so
    // two bytes starting from value 3.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1Fu, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0Fu, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07u, smallest = 0x10000;
    } else {
        return invalid;
    }
    // The sequence would run past the end of the text.
    if (text.size() - at < length)
        return invalid;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80)
            return invalid;
        // Each continuation adds six bits: C3 A9 gives (3 << 6) | 0x29 = 0xE9, "é".
        value = (value << 6) | (next & 0x3Fu);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below 0x80), leads F5 to F7 that pass the mask
    // but exceed U+10FFFF, and UTF-16 surrogates.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return invalid;
    return {value, length};
}

void appendUtf8(std::string& out, char32_t cp)
{
    auto byte = [&out](char32_t bits) { out.push_back(static_cast<char>(bits)); };
    // Invalid-byte values give back their single byte, so decoding and re-encoding keeps broken
    // text byte for byte.
    if (cp >= kInvalidByteBase) {
        byte(cp - kInvalidByteBase);
    } else if (cp < 0x80) {
        byte(cp);
    } else if (cp < 0x800) {
        byte(0xC0 | (cp >> 6));
        byte(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+20AC: 0x20AC >> 12 is 2, (0x20AC >> 6) & 0x3F is 2, 0x20AC & 0x3F is 0x2C, giving E2
        // 82 AC.
        byte(0xE0 | (cp >> 12));
        byte(0x80 | ((cp >> 6) & 0x3F));
        byte(0x80 | (cp & 0x3F));
    } else {
        byte(0xF0 | (cp >> 18));
        byte(0x80 | ((cp >> 12) & 0x3F));
        byte(0x80 | ((cp >> 6) & 0x3F));
        byte(0x80 | (cp & 0x3F));
    }
}

} // namespace brindle
