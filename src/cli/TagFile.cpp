// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/TagFile.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "common/BrindleError.h"
#include "common/Prefault.h"
#include "common/TextHelpers.h"

namespace brindle {

namespace {

constexpr std::size_t kBlock = 16;

// Bit k set where byte k of the sixteen at `at` is a line feed, and where it is more than a
// blank (above 32, which trimming keeps). Bytes past `end` count as neither.
struct TBlockBits
{
    std::uint32_t lineFeeds;
    std::uint32_t printable;
};

#if defined(__SSE2__)
TBlockBits blockBits(const char* at, const char* end)
{
    __m128i bytes;
    if (end - at >= static_cast<std::ptrdiff_t>(kBlock)) {
        bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    } else {
        alignas(16) char tail[kBlock] = {};
        std::memcpy(tail, at, static_cast<std::size_t>(end - at));
        bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(tail));
    }
    const __m128i lineFeeds = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'));
    const __m128i printable = _mm_cmpeq_epi8(_mm_max_epu8(bytes, _mm_set1_epi8(33)), bytes);
    return {static_cast<std::uint32_t>(_mm_movemask_epi8(lineFeeds)),
            static_cast<std::uint32_t>(_mm_movemask_epi8(printable))};
}
#else
TBlockBits blockBits(const char* at, const char* end)
{
    TBlockBits bits{0, 0};
    for (std::size_t k = 0; k < kBlock && at + k < end; ++k) {
        const auto byte = static_cast<unsigned char>(at[k]);
        bits.lineFeeds |= std::uint32_t{byte == '\n'} << k;
        bits.printable |= std::uint32_t{byte > 32} << k;
    }
    return bits;
}
#endif

// The line feeds in [begin, end): bytes compared sixteen at a time and summed in byte
// counters, which are added up before any can pass 255 (no call to a bit-count routine per
// block on processors the build does not assume to count bits).
std::size_t countLineFeeds(const char* begin, const char* end)
{
#if defined(__SSE2__)
    std::size_t count = 0;
    const char* at = begin;
    while (end - at >= static_cast<std::ptrdiff_t>(kBlock)) {
        __m128i counters = _mm_setzero_si128();
        for (int k = 0; k < 255 && end - at >= static_cast<std::ptrdiff_t>(kBlock); ++k, at += kBlock) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
        }
        const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
        count
            += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) + static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
    }
    for (; at < end; ++at)
        count += *at == '\n' ? 1 : 0;
    return count;
#else
    return static_cast<std::size_t>(std::count(begin, end, '\n'));
#endif
}

// Bits from..15.
std::uint32_t bitsFrom(unsigned from)
{
    return from >= kBlock ? 0u : 0xFFFFu << from;
}

} // namespace

std::vector<std::string_view> parseTagNames(std::string_view content)
{
    std::vector<std::string_view> names;
    const char* const begin = content.data();
    const char* const end = begin + content.size();
    const std::size_t lines = 1 + countLineFeeds(begin, end);
    names.reserve(lines);
    prefaultForWriting(names.data(), names.capacity() * sizeof names[0]);
    // Sixteen bytes at a time: the line feeds end the lines, and a line is kept when a byte
    // above a blank lies between its start and its end (then TrimView would leave it some).
    const char* lineStart = begin;
    bool printable = false;
    const auto endLine = [&](const char* lineEnd) {
        if (printable) {
            std::string_view line(lineStart, static_cast<std::size_t>(lineEnd - lineStart));
            if (line.back() == '\r')
                line.remove_suffix(1);
            names.push_back(line);
        }
        lineStart = lineEnd + 1;
        printable = false;
    };
    for (const char* block = begin; block < end; block += kBlock) {
        const auto [lineFeeds, printableBytes] = blockBits(block, end);
        unsigned from = 0;
        for (std::uint32_t rest = lineFeeds; rest != 0; rest &= rest - 1) {
            const auto at = static_cast<unsigned>(std::countr_zero(rest));
            printable = printable || (printableBytes & bitsFrom(from) & ~bitsFrom(at)) != 0;
            endLine(block + at);
            from = at + 1;
        }
        printable = printable || (printableBytes & bitsFrom(from)) != 0;
    }
    if (lineStart < end)
        endLine(end);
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
