// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoring/SoftScoreKernel.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/CheckedMath.h"
#include "scoring/SoftScoreGuards.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brindle {

namespace softscore {

namespace {

// w_c - 0.5 in millionths for the columns whose weight is above one half.
constexpr std::array<std::int64_t, kWeightedColumns> kLeadExtra
    = {500000, 400000, 310000, 229000, 156100, 90490, 31441};
constexpr std::int64_t kHalfInMillionths = 500000;
constexpr unsigned kLeadSets = 1u << kWeightedColumns;

constexpr std::int64_t leadExtra(unsigned columns)
{
    std::int64_t extra = 0;
    for (int c = 0; c < kWeightedColumns; ++c)
        if ((columns >> c) & 1u)
            extra += kLeadExtra[static_cast<std::size_t>(c)];
    return extra;
}

struct TLeadHalvesTable
{
    unsigned char halves[kLeadSets][kLeadSets];
};

// g for every pair (M_d, M_d or M_(d-1)) of column sets.
constexpr TLeadHalvesTable makeLeadHalves()
{
    TLeadHalvesTable table{};
    for (unsigned lead = 0; lead < kLeadSets; ++lead)
        for (unsigned either = 0; either < kLeadSets; ++either)
            table.halves[lead][either]
                = static_cast<unsigned char>((leadExtra(lead) + leadExtra(either)) / kHalfInMillionths);
    return table;
}

constexpr TLeadHalvesTable kLeadHalves = makeLeadHalves();

} // namespace

unsigned leadHalves(unsigned leadMatches, unsigned leadPreviousMatches)
{
    return kLeadHalves.halves[leadMatches][leadMatches | leadPreviousMatches];
}

namespace {

// The alignments of two trimmed texts, S sliding along L from the left: onRow(d, value) sees the
// row score of each in comparison order, d the offset of S in L (S[i] lies over L[i + d]) and
// value the score in halves (weighted) or plain. Answers the best value.
template <class OnRow>
std::int64_t sweepAlignments(std::string_view s, std::string_view l, bool decayColumnWeights, OnRow&& onRow)
{
    const auto sLen = static_cast<std::int64_t>(s.size());
    const auto lLen = static_cast<std::int64_t>(l.size());
    const std::int64_t rows = sLen + lLen - 1;

    // Plain row scores, or weighted ones counted in halves (T + g).
    std::int64_t best = 0;
    std::int64_t previousMatches = 0;
    unsigned previousLead = 0;
    std::int64_t made = 0;
    for (std::int64_t d = -(sLen - 1); d < lLen; ++d, ++made) {
        const std::int64_t first = std::max<std::int64_t>(0, -d);
        const std::int64_t end = std::min(sLen, lLen - d);
        std::int64_t matches = 0;
        std::int64_t repeats = 0;
        for (std::int64_t i = first; i < end; ++i) {
            const bool hit = s[static_cast<std::size_t>(i)] == l[static_cast<std::size_t>(i + d)];
            matches += hit;
            repeats += hit && i + 1 < sLen && s[static_cast<std::size_t>(i + 1)] == s[static_cast<std::size_t>(i)];
        }
        unsigned lead = 0;
        const std::int64_t leadEnd = std::min<std::int64_t>(kWeightedColumns, end + d);
        for (std::int64_t c = std::max<std::int64_t>(0, d); c < leadEnd; ++c)
            if (s[static_cast<std::size_t>(c - d)] == l[static_cast<std::size_t>(c)])
                lead |= 1u << c;
        const std::int64_t plain = 2 * matches - repeats + previousMatches;
        const std::int64_t value = decayColumnWeights ? plain + leadHalves(lead, previousLead) : plain;
        onRow(d, value);
        best = std::max(best, value);
        previousMatches = matches;
        previousLead = lead;
    }
    checkCompletedSweep(made, rows, lLen);
    return best;
}

// Marks, for the alignment at offset d, the bytes of S or of L (markS) behind each cell of its
// row that holds a value: a column where S[c - d] matches L[c] now (2), or else where
// S[c - d + 1] matched it one alignment before (1, the mark lingering). The marks are set at
// markOffset + position in marked.
void markAlignmentCells(std::string_view s, std::string_view l, std::int64_t d, bool markS, std::size_t markOffset,
                        std::vector<bool>& marked)
{
    const auto sLen = static_cast<std::int64_t>(s.size());
    const auto lLen = static_cast<std::int64_t>(l.size());
    const auto hit = [&](std::int64_t i, std::int64_t c) {
        return i >= 0 && i < sLen && s[static_cast<std::size_t>(i)] == l[static_cast<std::size_t>(c)];
    };
    for (std::int64_t c = 0; c < lLen; ++c) {
        const std::int64_t i = hit(c - d, c) ? c - d : hit(c - d + 1, c) ? c - d + 1 : -1;
        if (i >= 0)
            marked[markOffset + static_cast<std::size_t>(markS ? i : c)] = true;
    }
}

} // namespace

std::int32_t doScoreGeneral(std::string_view a, std::string_view b, bool decayColumnWeights)
{
    const std::string_view s = b.size() < a.size() ? b : a;
    const std::string_view l = b.size() < a.size() ? a : b;
    if (s.empty())
        return 0;
    const std::int64_t best = sweepAlignments(s, l, decayColumnWeights, [](std::int64_t, std::int64_t) {});
    return checkedInt32(decayColumnWeights ? best / 2 : best);
}

std::int32_t doScoreMarking(std::string_view a, std::string_view b, bool decayColumnWeights, std::size_t markOffset,
                            std::vector<bool>& marked)
{
    const bool bIsShorter = b.size() < a.size();
    const std::string_view s = bIsShorter ? b : a;
    const std::string_view l = bIsShorter ? a : b;
    if (s.empty())
        return 0;
    // The row the score is taken from: the first whose (truncated) score is the largest.
    std::int64_t bestScore = -1;
    std::int64_t bestOffset = 0;
    const std::int64_t best = sweepAlignments(s, l, decayColumnWeights, [&](std::int64_t d, std::int64_t value) {
        const std::int64_t rowScore = decayColumnWeights ? value / 2 : value;
        if (rowScore > bestScore) {
            bestScore = rowScore;
            bestOffset = d;
        }
    });
    if (best > 0)
        markAlignmentCells(s, l, bestOffset, bIsShorter, markOffset, marked);
    return checkedInt32(decayColumnWeights ? best / 2 : best);
}

} // namespace softscore

using namespace softscore;

namespace {

// Zeros before and after the padded copies; enough for every load the fast path makes: up to
// 63 bytes before a text and |S| + 14 after it.
constexpr std::size_t kPadBefore = 64;
constexpr std::size_t kPadAfter = 80;
// The fast path keeps per-alignment counts in bytes: a row scores at most 3 * 64 = 192.
constexpr std::size_t kMaxShortLength = 64;

// A library memset of this small fixed size may become a slow string instruction.
void zeroPadding(unsigned char* at)
{
#if defined(__SSE2__)
    for (std::size_t k = 0; k < kPadAfter; k += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + k), _mm_setzero_si128());
#else
    std::memset(at, 0, kPadAfter);
#endif
}

// Copies a short text without a library call: fixed-size pieces that overlap in the middle,
// never reading outside the text.
void copyShort(unsigned char* at, const unsigned char* from, std::size_t size)
{
    if (size >= 16) {
        for (std::size_t k = 0; k + 16 < size; k += 16)
            std::memcpy(at + k, from + k, 16);
        std::memcpy(at + size - 16, from + size - 16, 16);
    } else if (size >= 8) {
        std::memcpy(at, from, 8);
        std::memcpy(at + size - 8, from + size - 8, 8);
    } else if (size >= 4) {
        std::memcpy(at, from, 4);
        std::memcpy(at + size - 4, from + size - 4, 4);
    } else {
        for (std::size_t k = 0; k < size; ++k)
            at[k] = from[k];
    }
}

// Doubled characters and zero bytes of a short text, read from its padded copy 16 bytes at a
// time; the padding makes the reads past the end safe.
void noteShortFacts(const unsigned char* padded, std::size_t size, TPreparedText& prepared)
{
    std::uint64_t repeats = 0;
    std::uint64_t zeros = 0;
    for (std::size_t k = 0; k < size; k += 16) {
#if defined(__SSE2__)
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(padded + k));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(padded + k + 1));
        repeats |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(here, next))))
            << k;
        zeros |= static_cast<std::uint64_t>(
                     static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(here, _mm_setzero_si128()))))
            << k;
#else
        for (std::size_t i = k; i < k + 16; ++i) {
            repeats |= static_cast<std::uint64_t>(padded[i] == padded[i + 1]) << i;
            zeros |= static_cast<std::uint64_t>(padded[i] == 0) << i;
        }
#endif
    }
    // Bit i of repeats needs a successor, and bits at or past the end read padding.
    const std::uint64_t inText = size >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << size) - 1;
    prepared.repeats = repeats & (inText >> 1);
    prepared.hasZeroByte = (zeros & inText) != 0;
}

#if defined(__SSE2__)
// A text of at most 16 bytes in a register, zeros after it, read without touching a byte
// outside the text.
__m128i loadWord(const unsigned char* from, std::size_t size)
{
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    if (size >= 8) {
        std::memcpy(&low, from, 8);
        std::memcpy(&high, from + size - 8, 8);
        high = size == 8 ? 0 : high >> (8 * (16 - size));
    } else if (size >= 4) {
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        std::memcpy(&first, from, 4);
        std::memcpy(&last, from + size - 4, 4);
        low = first | static_cast<std::uint64_t>(last) << (8 * (size - 4));
    } else {
        for (std::size_t k = 0; k < size; ++k)
            low |= static_cast<std::uint64_t>(from[k]) << (8 * k);
    }
    return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
}

// The common case of a word: copied and examined in a register, so that nothing is read back
// from the stores just made (which would stall the processor).
void prepareWord(unsigned char* at, std::string_view text, TPreparedText& prepared)
{
    const std::size_t size = text.size();
    const __m128i word = loadWord(reinterpret_cast<const unsigned char*>(text.data()), size);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), word);
    const auto repeats = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(word, _mm_srli_si128(word, 1))));
    const auto zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(word, _mm_setzero_si128())));
    const unsigned inText = (1u << size) - 1u;
    prepared.repeats = repeats & (inText >> 1);
    prepared.hasZeroByte = (zeros & inText) != 0;
}
#endif

bool hasZeroByte(std::string_view text)
{
    return text.find('\0') != std::string_view::npos;
}

} // namespace

void TPreparedTexts::prepare(std::span<const std::string_view> texts)
{
    // A word is stored as 16 bytes, so the last one may need up to 16 bytes more.
    std::size_t size = kPadBefore + 16;
    for (const std::string_view text : texts)
        size += text.size() + kPadAfter;
    // Bytes before kPadBefore are never written, so they stay zero; every other zero is written.
    if (m_bytes.size() < size)
        m_bytes.resize(size);
    m_prepared.clear();
    unsigned char* at = m_bytes.data() + kPadBefore;
    for (const std::string_view text : texts) {
        TPreparedText& prepared = m_prepared.emplace_back();
        prepared.text = text;
        prepared.padded = at;
        if (text.size() <= 16) {
#if defined(__SSE2__)
            prepareWord(at, text, prepared);
            zeroPadding(at + 16);
#else
            copyShort(at, reinterpret_cast<const unsigned char*>(text.data()), text.size());
            zeroPadding(at + text.size());
            noteShortFacts(at, text.size(), prepared);
#endif
        } else if (text.size() <= kMaxShortLength) {
            copyShort(at, reinterpret_cast<const unsigned char*>(text.data()), text.size());
            zeroPadding(at + text.size());
            noteShortFacts(at, text.size(), prepared);
        } else {
            std::memcpy(at, text.data(), text.size());
            zeroPadding(at + text.size());
            prepared.hasZeroByte = hasZeroByte(text);
        }
        prepared.leadHasZeroByte
            = prepared.hasZeroByte && hasZeroByte(text.substr(0, std::min<std::size_t>(text.size(), kWeightedColumns)));
        at += text.size() + kPadAfter;
    }
}

std::int32_t TSoftScoreKernel::doScore(std::string_view a, std::string_view b, bool decayColumnWeights)
{
    const std::string_view both[] = {a, b};
    m_scratch.prepare(both);
    return doScore(m_scratch.texts()[0], m_scratch.texts()[1], decayColumnWeights);
}

#if defined(__SSE2__)

namespace {

constexpr int kLanes = 16;

struct alignas(16) TByteLanes
{
    unsigned char lane[kLanes];
};

constexpr std::array<TByteLanes, 256> makeSplats()
{
    std::array<TByteLanes, 256> splats{};
    for (std::size_t value = 0; value < splats.size(); ++value)
        for (unsigned char& lane : splats[value].lane)
            lane = static_cast<unsigned char>(value);
    return splats;
}

// Every byte value repeated over 16 lanes: one aligned load instead of a broadcast sequence.
constexpr auto kSplats = makeSplats();

inline __m128i splat(unsigned char value)
{
    return _mm_load_si128(reinterpret_cast<const __m128i*>(kSplats[value].lane));
}

inline __m128i loadLanes(const unsigned char* at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// All-ones in each lane where the 16 bytes at `at` equal `value`.
inline __m128i matchLanes(unsigned char value, const unsigned char* at)
{
    return _mm_cmpeq_epi8(splat(value), loadLanes(at));
}

// Lane k of the result holds lane k - 1 of `current`, lane 0 the last lane of `previous`.
inline __m128i previousLanes(__m128i current, __m128i previous)
{
    return _mm_or_si128(_mm_slli_si128(current, 1), _mm_srli_si128(previous, kLanes - 1));
}

inline unsigned maxLane(__m128i v)
{
    v = _mm_max_epu8(v, _mm_srli_si128(v, 8));
    v = _mm_max_epu8(v, _mm_srli_si128(v, 4));
    v = _mm_max_epu8(v, _mm_srli_si128(v, 2));
    v = _mm_max_epu8(v, _mm_srli_si128(v, 1));
    return static_cast<unsigned>(_mm_cvtsi128_si32(v)) & 0xFFu;
}

// The best row counted in halves (T + g), given the best plain score. Only the rows up to
// offset 4 can have g above 0; their columns 0 to 6 are compared directly, one row at a time,
// each row's matches serving as the next row's previous ones.
unsigned bestWeightedHalves(const TPreparedText& shorter, const TPreparedText& longer, const unsigned char* leadPlain,
                            std::int64_t leadRows, unsigned bestPlain)
{
    const auto sLen = static_cast<std::int64_t>(shorter.text.size());
    const unsigned columns = (1u << std::min<std::size_t>(kWeightedColumns, longer.text.size())) - 1u;
    const __m128i leadOfL = loadLanes(longer.padded);
    // Lane c of S loaded from c - d holds the character over L[c] at offset d.
    const unsigned char* shifted = shorter.padded + (sLen - 1);
    unsigned best = bestPlain;
    unsigned previous = 0;
    for (std::int64_t r = 0; r < leadRows; ++r) {
        const unsigned lead
            = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(leadOfL, loadLanes(shifted - r)))) & columns;
        best = std::max(best, leadPlain[r] + leadHalves(lead, previous));
        previous = lead;
    }
    return best;
}

// Lane k of block b holds row r = 16 b + k, whose offset is d = r - (|S| - 1); a vector load
// of L from position i + d covers S[i] in all 16 rows of the block at once.
std::int32_t doScoreShort(const TPreparedText& shorter, const TPreparedText& longer, bool decayColumnWeights)
{
    const auto sLen = static_cast<std::int64_t>(shorter.text.size());
    const auto lLen = static_cast<std::int64_t>(longer.text.size());
    const std::int64_t rows = sLen + lLen - 1;
    const unsigned char* s = shorter.padded;
    const unsigned char* l = longer.padded;
    // The plain scores of the rows up to offset 4, which the weighted pass reads again.
    constexpr std::size_t kMaxLeadBlocks = (kMaxShortLength + kLastWeightedOffset + kLanes - 1) / kLanes;
    alignas(16) unsigned char leadPlain[kMaxLeadBlocks * kLanes];
    const std::int64_t leadRows = decayColumnWeights ? std::min(rows, sLen + kLastWeightedOffset) : 0;

    __m128i previousMatches = _mm_setzero_si128();
    __m128i bestPlain = _mm_setzero_si128();
    std::int64_t made = 0;
    for (std::int64_t firstRow = 0; firstRow < rows; firstRow += kLanes) {
        const unsigned char* diagonal = l + firstRow - (sLen - 1);
        __m128i matches = _mm_setzero_si128();
        for (std::int64_t i = 0; i < sLen; ++i)
            matches = _mm_sub_epi8(matches, matchLanes(s[i], diagonal + i));
        __m128i repeated = _mm_setzero_si128();
        for (std::uint64_t bits = shorter.repeats; bits != 0; bits &= bits - 1) {
            const int i = __builtin_ctzll(bits);
            repeated = _mm_sub_epi8(repeated, matchLanes(s[i], diagonal + i));
        }
        const __m128i plain = _mm_add_epi8(_mm_sub_epi8(_mm_add_epi8(matches, matches), repeated),
                                           previousLanes(matches, previousMatches));
        bestPlain = _mm_max_epu8(bestPlain, plain);
        if (firstRow < leadRows)
            _mm_store_si128(reinterpret_cast<__m128i*>(leadPlain + firstRow), plain);
        previousMatches = matches;
        made += std::min<std::int64_t>(kLanes, rows - firstRow);
    }
    checkCompletedSweep(made, rows, lLen);
    const unsigned plainMax = maxLane(bestPlain);
    if (!decayColumnWeights)
        return static_cast<std::int32_t>(plainMax);
    return static_cast<std::int32_t>(bestWeightedHalves(shorter, longer, leadPlain, leadRows, plainMax) / 2);
}

} // namespace

std::int32_t TSoftScoreKernel::doScore(const TPreparedText& a, const TPreparedText& b, bool decayColumnWeights) const
{
    const bool bShorter = b.text.size() < a.text.size();
    const TPreparedText& shorter = bShorter ? b : a;
    const TPreparedText& longer = bShorter ? a : b;
    if (shorter.text.empty())
        return 0;
    // Zero padding reads as "no character" only while the compared characters are never zero.
    const bool fast = shorter.text.size() <= kMaxShortLength && !shorter.hasZeroByte
        && !(decayColumnWeights && longer.leadHasZeroByte);
    if (!fast)
        return softscore::doScoreGeneral(a.text, b.text, decayColumnWeights);
    return doScoreShort(shorter, longer, decayColumnWeights);
}

#else

std::int32_t TSoftScoreKernel::doScore(const TPreparedText& a, const TPreparedText& b, bool decayColumnWeights) const
{
    return softscore::doScoreGeneral(a.text, b.text, decayColumnWeights);
}

#endif

} // namespace brindle
