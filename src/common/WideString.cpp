// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/WideString.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include <utf8proc.h>

#include "common/BrindleError.h"
#include "common/PosixOnWindows.h"
#include "common/Utf8.h"

namespace brindle {

namespace {

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void checkCodePage(std::string_view routine, unsigned int codePage)
{
    if (codePage != kCodePageAnsi && codePage != kCodePageUtf8)
        throw EBrindleError(routine, "The code page " + std::to_string(codePage) + " is not supported.");
}

// The length of the run of ASCII at the start of text.
template <class Unit>
std::size_t asciiRun(std::basic_string_view<Unit> text)
{
    std::size_t n = 0;
    while (n < text.size() && static_cast<std::make_unsigned_t<Unit>>(text[n]) < 0x80)
        ++n;
    return n;
}

// Appends the ASCII units of run to out, a byte or a unit each. Tag names are mostly ASCII,
// which this copies without the general path's work per character.
template <class To, class From>
void appendAscii(std::basic_string<To>& out, std::basic_string_view<From> run)
{
    const std::size_t at = out.size();
    out.resize(at + run.size());
    std::transform(run.begin(), run.end(), out.begin() + static_cast<std::ptrdiff_t>(at),
                   [](From unit) { return static_cast<To>(unit); });
}

// Composite characters (a letter followed by combining marks) become precomposed ones where
// Unicode has them (NFC). Plain ASCII is already in that form and comes back as it is. Text
// that is not UTF-8 is left as it is.
std::string precomposed(std::string text, std::string_view routine)
{
    if (asciiRun(std::string_view(text)) == text.size())
        return text;
    utf8proc_uint8_t* composed = nullptr;
    const utf8proc_ssize_t length = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                                 static_cast<utf8proc_ssize_t>(text.size()), &composed,
                                                 static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    if (length == UTF8PROC_ERROR_INVALIDUTF8)
        return text;
    if (length < 0)
        throw EBrindleError(routine, utf8proc_errmsg(length));
    std::string result(reinterpret_cast<const char*>(composed), static_cast<std::size_t>(length));
    // The text may be a password: the copies made on the way do not outlive the call.
    ::explicit_bzero(composed, static_cast<std::size_t>(length));
    std::free(composed);
    ::explicit_bzero(text.data(), text.size());
    return result;
}

} // namespace

std::string WideStringToString(std::u16string_view text, unsigned int codePage)
{
    checkCodePage("WideStringToString", codePage);
    return precomposed(utf16ToUtf8AsTyped(text), "WideStringToString");
}

std::string utf16ToUtf8AsTyped(std::u16string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t run = asciiRun(text.substr(i)); run != 0) {
            appendAscii(result, text.substr(i, run));
            i += run;
            continue;
        }
        const char16_t unit = text[i];
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            appendUtf8(result, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00u));
            i += 2;
            continue;
        }
        if (isHighSurrogate(unit) || isLowSurrogate(unit))
            result.push_back('?');
        else
            appendUtf8(result, unit);
        ++i;
    }
    return result;
}

std::string precomposedUtf8(std::string_view text)
{
    return precomposed(std::string(text), "precomposedUtf8");
}

std::string caseFoldedUtf8(std::string_view text)
{
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const TUtf8CodePoint cp = decodeUtf8At(text, at);
        at += cp.length;
        if (cp.value < 0x80) {
            const auto c = static_cast<char>(cp.value);
            folded.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
            continue;
        }
        if (cp.value >= kInvalidByteBase) {
            appendUtf8(folded, cp.value);
            continue;
        }
        // The longest full folding is three code points.
        utf8proc_int32_t mapped[4];
        int boundary = 0;
        const utf8proc_ssize_t count
            = utf8proc_decompose_char(static_cast<utf8proc_int32_t>(cp.value), mapped, 4, UTF8PROC_CASEFOLD, &boundary);
        if (count < 0 || count > 4)
            throw EBrindleError("caseFoldedUtf8", count < 0 ? utf8proc_errmsg(count) : "A folding is too long.");
        for (utf8proc_ssize_t i = 0; i < count; ++i)
            appendUtf8(folded, static_cast<char32_t>(mapped[i]));
    }
    return folded;
}

std::u16string StringToWideString(std::string_view text, unsigned int codePage)
{
    checkCodePage("StringToWideString", codePage);
    std::u16string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (const std::size_t run = asciiRun(text.substr(at)); run != 0) {
            appendAscii(result, text.substr(at, run));
            at += run;
            continue;
        }
        const TUtf8CodePoint cp = decodeUtf8At(text, at);
        at += cp.length;
        if (cp.value >= kInvalidByteBase)
            result.push_back(u'\uFFFD');
        else if (cp.value >= 0x10000) {
            result.push_back(static_cast<char16_t>(0xD800 + ((cp.value - 0x10000) >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 + ((cp.value - 0x10000) & 0x3FF)));
        } else {
            result.push_back(static_cast<char16_t>(cp.value));
        }
    }
    return result;
}

} // namespace brindle
