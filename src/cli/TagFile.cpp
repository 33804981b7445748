// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/TagFile.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <thread>

#include "common/BrindleError.h"
#include "common/Prefault.h"
#include "common/TextHelpers.h"

namespace brindle {

namespace {

constexpr std::size_t kBlock = 64;

// Contents at least this long are split in two halves, parsed at once on two threads.
constexpr std::size_t kTwoThreadsMin = 256 * 1024;

// Bit k set where byte k of the 64 at `at` is a line feed, and where it is more than a blank
// (above 32, which trimming keeps). Bytes past `end` count as neither.
struct TBlockBits
{
    std::uint64_t lineFeeds;
    std::uint64_t printable;
};

#if defined(__SSE2__)
TBlockBits fullBlockBits(const char* at)
{
    TBlockBits bits{0, 0};
    for (unsigned part = 0; part < kBlock / 16; ++part) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * part));
        const __m128i lineFeeds = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'));
        const __m128i printable = _mm_cmpeq_epi8(_mm_max_epu8(bytes, _mm_set1_epi8(33)), bytes);
        bits.lineFeeds |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(lineFeeds))} << (16 * part);
        bits.printable |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(printable))} << (16 * part);
    }
    return bits;
}
#else
TBlockBits fullBlockBits(const char* at)
{
    TBlockBits bits{0, 0};
    for (std::size_t k = 0; k < kBlock; ++k) {
        const auto byte = static_cast<unsigned char>(at[k]);
        bits.lineFeeds |= std::uint64_t{byte == '\n'} << k;
        bits.printable |= std::uint64_t{byte > 32} << k;
    }
    return bits;
}
#endif

TBlockBits blockBits(const char* at, const char* end)
{
    if (end - at >= static_cast<std::ptrdiff_t>(kBlock))
        return fullBlockBits(at);
    alignas(16) char tail[kBlock] = {};
    std::memcpy(tail, at, static_cast<std::size_t>(end - at));
    return fullBlockBits(tail);
}

// The line feeds in [begin, end): bytes compared sixteen at a time and summed in byte
// counters, which are added up before any can pass 255 (no call to a bit-count routine per
// block on processors the build does not assume to count bits).
std::size_t countLineFeeds(const char* begin, const char* end)
{
#if defined(__SSE2__)
    std::size_t count = 0;
    const char* at = begin;
    while (end - at >= 16) {
        __m128i counters = _mm_setzero_si128();
        for (int k = 0; k < 255 && end - at >= 16; ++k, at += 16) {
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

// Bits from..63.
std::uint64_t bitsFrom(unsigned from)
{
    return from >= kBlock ? 0u : ~std::uint64_t{0} << from;
}

// Writes the names of the lines in [begin, end), which begins a line, to `names` (room for one
// more than the line feeds in it) and returns their end. Sixty-four bytes at a time: the line
// feeds end the lines, and a line is kept when a byte above a blank lies between its start and
// its end (then TrimView would leave it some).
std::string_view* parseLines(const char* begin, const char* end, std::string_view* names)
{
    const char* lineStart = begin;
    bool printable = false; // a byte above a blank since lineStart, in the blocks before
    const auto endLine = [&](const char* lineEnd) {
        if (printable) {
            // A kept line holds a byte that is not a carriage return.
            const std::size_t length = static_cast<std::size_t>(lineEnd - lineStart);
            *names++ = {lineStart, length - (lineStart[length - 1] == '\r' ? 1 : 0)};
        }
        lineStart = lineEnd + 1;
        printable = false;
    };
    for (const char* block = begin; block < end; block += kBlock) {
        const auto [lineFeeds, printableBytes] = blockBits(block, end);
        unsigned from = 0;
        for (std::uint64_t rest = lineFeeds; rest != 0; rest &= rest - 1) {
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

} // namespace

std::vector<std::string_view> parseTagNames(std::string_view content)
{
    const char* const begin = content.data();
    const char* const end = begin + content.size();
    // A long content is cut after the line feed nearest its middle; each half's names go to
    // their own part of the array, and the second half's move down over the room that blank
    // lines of the first left.
    const char* split = end;
    if (content.size() >= kTwoThreadsMin)
        if (const char* lineFeed = std::find(begin + content.size() / 2, end, '\n'); lineFeed != end)
            split = lineFeed + 1;
    const std::size_t firstRoom = countLineFeeds(begin, split) + (split == end ? 1 : 0);
    const std::size_t secondRoom = split == end ? 0 : 1 + countLineFeeds(split, end);
    std::vector<std::string_view> names;
    names.reserve(firstRoom + secondRoom);
    prefaultForWriting(names.data(), names.capacity() * sizeof names[0]);
    names.resize(firstRoom + secondRoom);
    std::string_view* const second = names.data() + firstRoom;
    std::string_view* secondEnd = second;
    std::thread secondHalf;
    if (split != end) {
        try {
            secondHalf = std::thread([&] { secondEnd = parseLines(split, end, second); });
        } catch (const std::system_error&) {
            secondEnd = parseLines(split, end, second); // no thread to spare
        }
    }
    std::string_view* const firstEnd = parseLines(begin, split, names.data());
    if (secondHalf.joinable())
        secondHalf.join();
    if (firstEnd != second)
        std::copy(second, secondEnd, firstEnd);
    names.resize(static_cast<std::size_t>(firstEnd - names.data()) + static_cast<std::size_t>(secondEnd - second));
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
