// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/TextHelpers.h"

#include <algorithm>

#include "common/BrindleError.h"
#include "common/CaseFolding.h"
#include "common/CheckedMath.h"
#include "common/Utf8.h"

namespace brindle {

namespace {

// Only a-z change; every other byte, including each byte of a multi-byte UTF-8 character, passes
// through unchanged, so the ASCII comparisons never alter non-ASCII text.
char asciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Simple (one to one) case folding to upper case, through lower case first so that the Kelvin
// sign, the long s, final sigma and the like meet their plain letters; ASCII letters land on
// A-Z as well. Foldings that change the length (ß against SS) are not made.
char32_t foldCase(char32_t c)
{
    // ASCII takes a fast path without the platform call; decoded values at or above
    // kInvalidByteBase come back unchanged, so such a value equals only itself.
    if (c < 0x80)
        return static_cast<char32_t>(asciiUpper(static_cast<char>(c)));
    if (c >= kInvalidByteBase)
        return c;
    return platformUpperOfLower(c);
}

std::vector<char32_t> foldedCodePoints(std::string_view text)
{
    // Folds the search string once, so each position of the text is compared against ready folded
    // code points.
    std::vector<char32_t> folded;
    for (std::size_t at = 0; at < text.size();) {
        const TUtf8CodePoint cp = decodeUtf8At(text, at);
        folded.push_back(foldCase(cp.value));
        at += cp.length;
    }
    return folded;
}

// The byte length of the match of `pattern` (folded) at `at`, or 0 when there is none.
std::size_t foldedMatchLength(std::string_view text, std::size_t at, const std::vector<char32_t>& pattern)
{
    // The returned byte count is the text's own, which can differ from the search string's when
    // folding pairs characters of unequal UTF-8 length.
    std::size_t end = at;
    for (const char32_t wanted : pattern) {
        // Text that ends before the pattern is used up is no match.
        if (end >= text.size())
            return 0;
        const TUtf8CodePoint cp = decodeUtf8At(text, end);
        if (foldCase(cp.value) != wanted)
            return 0;
        end += cp.length;
    }
    return end - at;
}

} // namespace

std::string Trim(std::string_view text)
{
    return std::string(TrimView(text));
}

namespace {

bool isUnicodeSpace(char32_t c)
{
    // Values up to 32 cover everything TrimView drops; the rest are the Unicode spaces above
    // ASCII.
    return c <= 32 || c == 0x85 || c == 0xa0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200a) || c == 0x2028
        || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

// The length of the UTF-8 character that ends at `end`, or 0 when the bytes before it are not one.
std::size_t lengthOfCharacterBefore(std::string_view text, std::size_t end)
{
    // Steps back over at most four continuation bytes (10xxxxxx) to a lead byte, then accepts it
    // only if decoding there reaches exactly `end`: for C3 A9 with end 2, start goes 2, 1, 0 and
    // decoding gives length 2.
    std::size_t start = end;
    while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start - 1]) & 0xc0) == 0x80)
        --start;
    // Continuation bytes that reach the start of the text have no lead byte before them.
    if (start == 0)
        return 0;
    --start;
    return decodeUtf8At(text, start).length == end - start ? end - start : 0;
}

} // namespace

std::string_view trimUnicodeSpaces(std::string_view text)
{
    // Leading spaces are found by decoding forward; trailing ones need lengthOfCharacterBefore,
    // since UTF-8 cannot be decoded from its last byte.
    std::size_t begin = 0;
    while (begin < text.size()) {
        const TUtf8CodePoint cp = decodeUtf8At(text, begin);
        if (!isUnicodeSpace(cp.value))
            break;
        begin += cp.length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        const std::size_t length = lengthOfCharacterBefore(text, end);
        // Stops at bytes that do not form a whole character, keeping them and everything before.
        if (length == 0 || !isUnicodeSpace(decodeUtf8At(text, end - length).value))
            break;
        end -= length;
    }
    return text.substr(begin, end - begin);
}

void SplitViews(std::string_view text, char separator, bool keepEmpty, std::vector<std::string_view>& pieces)
{
    // Cleared first, so a reused vector holds only this call's pieces; the views point into
    // `text`, which must outlive them.
    pieces.clear();
    forEachPiece(text, separator, keepEmpty, [&pieces](std::string_view piece) { pieces.push_back(piece); });
}

TDynamicStringArray Split(std::string_view text, char separator, bool keepEmpty)
{
    TDynamicStringArray pieces;
    forEachPiece(text, separator, keepEmpty, [&pieces](std::string_view piece) { pieces.emplace_back(piece); });
    return pieces;
}

bool asciiEqualsIgnoreCase(std::string_view a, std::string_view b)
{
    // The four-iterator std::equal returns false on unequal lengths instead of reading past the
    // shorter string.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return asciiUpper(x) == asciiUpper(y); });
}

std::size_t asciiFindIgnoreCase(std::string_view text, std::string_view pattern)
{
    const auto found = std::search(text.begin(), text.end(), pattern.begin(), pattern.end(),
                                   [](char x, char y) { return asciiUpper(x) == asciiUpper(y); });
    // std::search gives text.begin() for an empty pattern, so an empty pattern is found at 0, even
    // in an empty text where begin equals end.
    if (found == text.end() && !pattern.empty())
        return std::string_view::npos;
    return static_cast<std::size_t>(found - text.begin());
}

TSplitOnceResult SplitOnce(std::string_view text, std::string_view separator, bool trim)
{
    // With trim, the text is trimmed before the search and each part after the cut, so " a = b "
    // cut at "=" gives "a" and "b".
    const std::string_view work = trim ? TrimView(text) : text;
    // An empty separator never cuts: the whole, possibly trimmed, text goes to left and right
    // stays empty.
    const std::size_t at = separator.empty() ? std::string_view::npos : asciiFindIgnoreCase(work, separator);
    if (at == std::string_view::npos)
        return {std::string(work), {}};
    std::string_view left = work.substr(0, at);
    std::string_view right = work.substr(at + separator.size());
    if (trim) {
        left = TrimView(left);
        right = TrimView(right);
    }
    return {std::string(left), std::string(right)};
}

bool localeEquals(std::string_view a, std::string_view b, bool caseSensitive)
{
    if (caseSensitive)
        return a == b;
    // Separate byte offsets, since equal folded characters may differ in byte length; the strings
    // are equal only if both run out together, so "ab" against "a" is false.
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const TUtf8CodePoint x = decodeUtf8At(a, i);
        const TUtf8CodePoint y = decodeUtf8At(b, j);
        if (foldCase(x.value) != foldCase(y.value))
            return false;
        i += x.length;
        j += y.length;
    }
    return i == a.size() && j == b.size();
}

bool StartsWith(std::string_view text, std::string_view prefix, bool caseSensitive)
{
    if (text.size() < prefix.size())
        return false;
    const std::string_view head = text.substr(0, prefix.size());
    // Only ASCII letters fold here, while EndsWith uses the locale comparison.
    return caseSensitive ? head == prefix : asciiEqualsIgnoreCase(head, prefix);
}

// Compares the last suffix.size() bytes, so "shorter" is measured in bytes; a cut through a
// multi-byte character leaves invalid bytes that then only equal themselves.
bool EndsWith(std::string_view text, std::string_view suffix, bool caseSensitive)
{
    if (text.size() < suffix.size())
        return false;
    return localeEquals(text.substr(text.size() - suffix.size()), suffix, caseSensitive);
}

std::string implode(const TDynamicCharArray& characters, std::string_view separator)
{
    std::string result;
    // A separator goes before every character but the first: {'a','b'} with ", " gives "a, b"; no
    // characters give "".
    for (std::size_t i = 0; i < characters.size(); ++i) {
        if (i > 0)
            result.append(separator);
        result.push_back(characters[i]);
    }
    return result;
}

std::string ReplaceChar(std::string_view text, char find, char put)
{
    std::string result(text);
    std::replace(result.begin(), result.end(), find, put);
    return result;
}

std::string ReplaceString(std::string_view text, std::string_view search, std::string_view replacement)
{
    if (search.empty())
        return std::string(text);
    const std::vector<char32_t> pattern = foldedCodePoints(search);
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (const std::size_t matched = foldedMatchLength(text, at, pattern); matched > 0) {
            result.append(replacement);
            at += matched;
        } else {
            // Without a match one whole character is copied, so matching is tried only at
            // character boundaries.
            const std::size_t length = decodeUtf8At(text, at).length;
            result.append(text.substr(at, length));
            at += length;
        }
    }
    return result;
}

std::string escapeBackslashes(std::string_view text)
{
    // The backslash folds only to itself and inserted text is not searched again, so "a\b" becomes
    // "a\\b".
    return ReplaceString(text, "\\", "\\\\");
}

std::int32_t inArrayNdx_nameValuePairs(std::string_view name, const TDynamicNameValuePairArray& pairs,
                                       bool caseSensitive)
{
    // The index of the first matching name, through checkedInt32, or -1 when none matches.
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (localeEquals(pairs[i].name, name, caseSensitive))
            return checkedInt32(i);
    }
    return -1;
}

bool inArray_nameValuePairs(std::string_view name, const TDynamicNameValuePairArray& pairs, bool caseSensitive)
{
    return inArrayNdx_nameValuePairs(name, pairs, caseSensitive) >= 0;
}

TDynamicNameValuePairArray mergeNameValuePairArray(const TDynamicNameValuePairArray& first,
                                                   const TDynamicNameValuePairArray& second)
{
    // Each pair is checked against all pairs merged so far: first {"A":1} and second {"a":2,
    // "B":3} give {"A":1, "B":3}.
    TDynamicNameValuePairArray merged;
    merged.reserve(first.size() + second.size());
    auto take = [&merged](const TNameValuePair& pair) {
        // An empty name counts as present from the start: the merged list never holds one.
        if (!pair.name.empty() && !inArray_nameValuePairs(pair.name, merged, false))
            merged.push_back(pair);
    };
    std::for_each(first.begin(), first.end(), take);
    std::for_each(second.begin(), second.end(), take);
    return merged;
}

} // namespace brindle
