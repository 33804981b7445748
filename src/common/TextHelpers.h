// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/Types.h"

namespace brindle {

// All routines work on UTF-8 byte strings. Three comparisons occur:
// - exact: byte for byte;
// - ASCII case-insensitive: only a-z/A-Z folded, then byte for byte;
// - locale comparison: Unicode simple case folding of code points (so "Café" equals "CAFÉ").
//   With case it is byte equality, since equal code point sequences have equal UTF-8 bytes.

struct TNameValuePair
{
    std::string name;
    std::string value;

    bool operator==(const TNameValuePair&) const = default;
};

using TDynamicNameValuePairArray = std::vector<TNameValuePair>;

// Owns one string so that it can hang on a control's integer tag slot; whoever stores it
// there frees it.
class TStringHolder
{
public:
    explicit TStringHolder(std::string text)
        : m_text(std::move(text))
    {
    }

    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

struct TSplitOnceResult
{
    std::string left;
    std::string right;

    bool operator==(const TSplitOnceResult&) const = default;
};

// Drops every leading and trailing byte whose code is 32 or less.
constexpr std::string_view TrimView(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 32)
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32)
        --end;
    return text.substr(begin, end - begin);
}

std::string Trim(std::string_view text);

// Drops what TrimView drops and also the characters Unicode counts as white space (the no-break,
// ideographic and other wide spaces, U+0085, U+2028 and U+2029) at either end. For names from
// outside, where such a space is as invisible as a blank.
std::string_view trimUnicodeSpaces(std::string_view text);

// The one cutting rule behind Split: while the rest is not empty, the piece runs up to the
// first separator (or the end) and the rest continues after it. So a trailing separator adds
// no empty piece and an empty text gives none. Pieces are trimmed views into `text`; with
// keepEmpty false the pieces that are empty after trimming are skipped. Never allocates.
template <class F>
void forEachPiece(std::string_view text, char separator, bool keepEmpty, F&& onPiece)
{
    while (!text.empty()) {
        const std::size_t at = text.find(separator);
        std::string_view piece = text.substr(0, at);
        text = at == std::string_view::npos ? std::string_view{} : text.substr(at + 1);
        piece = TrimView(piece);
        if (keepEmpty || !piece.empty())
            onPiece(piece);
    }
}

// The words of `text` as Split(text, separator, false) gives them, as views into `text`.
template <class F>
void forEachWord(std::string_view text, char separator, F&& onWord)
{
    forEachPiece(text, separator, false, std::forward<F>(onWord));
}

// Split into a caller-owned vector of views, so a hot loop can reuse its capacity.
void SplitViews(std::string_view text, char separator, bool keepEmpty, std::vector<std::string_view>& pieces);

TDynamicStringArray Split(std::string_view text, char separator, bool keepEmpty);

// Cuts at the first ASCII case-insensitive occurrence of `separator`; the parts keep their case.
TSplitOnceResult SplitOnce(std::string_view text, std::string_view separator, bool trim);

bool asciiEqualsIgnoreCase(std::string_view a, std::string_view b);
std::size_t asciiFindIgnoreCase(std::string_view text, std::string_view pattern);

// Locale comparison for equality (see the top of this file).
bool localeEquals(std::string_view a, std::string_view b, bool caseSensitive);

bool StartsWith(std::string_view text, std::string_view prefix, bool caseSensitive);
bool EndsWith(std::string_view text, std::string_view suffix, bool caseSensitive);

std::string implode(const TDynamicCharArray& characters, std::string_view separator);
std::string ReplaceChar(std::string_view text, char find, char put);

// Replaces every occurrence found case-insensitively by the locale comparison, left to right,
// without overlap and without searching the inserted text again. The bytes between the
// occurrences are copied unchanged. An empty search string replaces nothing.
std::string ReplaceString(std::string_view text, std::string_view search, std::string_view replacement);

std::string escapeBackslashes(std::string_view text);

std::int32_t inArrayNdx_nameValuePairs(std::string_view name, const TDynamicNameValuePairArray& pairs,
                                       bool caseSensitive);
bool inArray_nameValuePairs(std::string_view name, const TDynamicNameValuePairArray& pairs, bool caseSensitive);

// One list in which every name occurs once (case-insensitively), the first occurrence
// winning; pairs with an empty name are never taken.
TDynamicNameValuePairArray mergeNameValuePairArray(const TDynamicNameValuePairArray& first,
                                                   const TDynamicNameValuePairArray& second);

} // namespace brindle
