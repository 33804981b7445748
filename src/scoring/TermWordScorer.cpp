// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoring/TermWordScorer.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/BrindleError.h"

namespace brindle {

namespace {

// Decaying weights in millionths: 1, 0.9, ..., 0.9^6, then 0.5 for every later column.
constexpr std::array<std::int32_t, TTermWordTables::kLeadColumns> kLeadWeights
    = {1000000, 900000, 810000, 729000, 656100, 590490, 531441};
constexpr std::int32_t kTailWeight = 500000;

// A byte as every byte of a 32-bit lane holds it after a byte broadcast.
constexpr std::uint32_t inEveryByte(char byte)
{
    // Multiplying by 0x01010101 copies the byte into all four bytes of the lane, so 0x61 becomes
    // 0x61616161, the value a 32-bit compare against a broadcast byte expects. kTermPadding's
    // bytes differ from one another, so no result of this function equals it.
    return static_cast<unsigned char>(byte) * 0x01010101u;
}

} // namespace

bool TTermWordScorer::fits(std::string_view termWord)
{
    // The narrow check comes first because without it the narrow loops return 0 and -1 without
    // scoring.
    return termword::narrowVectorsAvailable() && !termWord.empty() && termWord.size() <= kMaxTermWord;
}

// Must run before any doScore, bestScore or scoreCeiling call, since those read m_tables and the
// loop pointers it sets.
void TTermWordScorer::prepare(std::string_view termWord, bool decayColumnWeights)
{
    TTermWordTables& t = m_tables;
    t.length = termWord.size();
    for (std::size_t c = 0; c < t.leadWeights.size(); ++c)
        t.leadWeights[c] = decayColumnWeights ? kLeadWeights[c] : TTermWordTables::kWholePoint;
    t.tailWeight = decayColumnWeights ? kTailWeight : TTermWordTables::kWholePoint;

    // Padding and zero weights around the term make the loads that lie partly outside it match
    // nothing and add nothing.
    t.forward.fill(TTermWordTables::kTermPadding);
    t.reversed.fill(TTermWordTables::kTermPadding);
    t.forwardWeights.fill(0);
    for (std::size_t j = 0; j < t.length; ++j) {
        t.forward[TTermWordTables::kForwardBefore + j] = inEveryByte(termWord[j]);
        // For the term "abc", reversed[kReversedBefore + 2] gets 'a', + 1 gets 'b' and + 0 gets
        // 'c'.
        t.reversed[TTermWordTables::kReversedBefore + t.length - 1 - j] = inEveryByte(termWord[j]);
    }
    // Weights run on to the end of the array, but forward holds padding past the term, so those
    // lanes never match.
    for (std::size_t j = TTermWordTables::kForwardBefore; j < t.forwardWeights.size(); ++j)
        t.forwardWeights[j] = t.columnWeight(j - TTermWordTables::kForwardBefore);

    std::array<bool, 256> held{};
    for (const char byte : termWord)
        held[static_cast<unsigned char>(byte)] = true;
    // A term of at most 15 bytes holds at most 15 distinct bytes, so find stops within the first
    // 16 entries and the index fits an unsigned char.
    t.absentByte = static_cast<unsigned char>(std::find(held.begin(), held.end(), false) - held.begin());
    std::copy(termWord.begin(), termWord.end(), t.termBytes.begin());
    // leadingWeights[k] is W(k), the sum of the first k column weights; with decay, W(2) =
    // 1900000.
    std::array<std::int32_t, 2 * kMaxTermWord + 1> leadingWeights{};
    for (std::size_t k = 1; k < leadingWeights.size(); ++k)
        leadingWeights[k] = leadingWeights[k - 1] + t.columnWeight(k - 1);
    // For example, single = 1 and pair = 2 give (1000000 + 1900000) / 1000000 = 2 points after
    // truncation.
    for (std::size_t single = 0; single < t.ceilingPoints.size(); ++single)
        for (std::size_t pair = 0; pair < t.ceilingPoints[single].size(); ++pair)
            t.ceilingPoints[single][pair] = static_cast<std::uint8_t>((leadingWeights[single] + leadingWeights[pair])
                                                                      / TTermWordTables::kWholePoint);

    // The width is fixed when the scorer is prepared, so a later forceVectorWidth affects only
    // scorers prepared after it, and a bad BRINDLE_SIMD raises here.
    const unsigned width = termword::chosenVectorWidth();
    m_bestScore = termword::bestScoreFor(width);
    m_scoreCeiling = termword::scoreCeilingFor(width);
}

std::int32_t TTermWordScorer::scoreCeiling(std::string_view text) const
{
    // The slot overload also turns the kernel's -1 into kNoCeiling when length plus the term
    // length minus one exceeds kMaxCeilingText.
    if (text.size() > TTermWordTables::kMaxCeilingText)
        return kNoCeiling;
    alignas(64) unsigned char slot[TTermWordTables::kCeilingSlot];
    // Bytes before and after the text hold a byte the term lacks, so vector loads that run past
    // the text count no pairs.
    std::memset(slot, m_tables.absentByte, sizeof slot);
    std::memcpy(slot + TTermWordTables::kCeilingBefore, text.data(), text.size());
    return scoreCeiling(slot, text.size());
}

} // namespace brindle

namespace brindle::termword {

namespace {

// 0 means no width is forced.
std::atomic<unsigned> forcedVectorWidth{0};

std::string availableWidths()
{
    std::string widths;
    for (const unsigned bits : {128u, 256u, 512u})
        if (vectorWidthAvailable(bits))
            widths += (widths.empty() ? "" : ", ") + std::to_string(bits);
    return widths;
}

unsigned widestAvailable()
{
    return widestVectorsAvailable() ? 512 : wideVectorsAvailable() ? 256 : 128;
}

// Read once: every scorer of the process uses the same width.
unsigned environmentVectorWidth()
{
    // If vectorWidthNamed throws, the static is not initialised, and the next call reads the
    // variable again and throws again.
    static const unsigned width = vectorWidthNamed(std::getenv("BRINDLE_SIMD"));
    return width;
}

} // namespace

bool vectorWidthAvailable(unsigned bits)
{
    switch (bits) {
    case 128:
        return narrowVectorsAvailable();
    case 256:
        return wideVectorsAvailable();
    case 512:
        return widestVectorsAvailable();
    default:
        return false;
    }
}

unsigned vectorWidthNamed(const char* name)
{
    if (name == nullptr || *name == '\0')
        return widestAvailable();
    const std::string text(name);
    // Only these exact strings are accepted, so "0128" or " 256" is rejected.
    const unsigned bits = text == "128" ? 128u : text == "256" ? 256u : text == "512" ? 512u : 0u;
    if (bits == 0 || !vectorWidthAvailable(bits))
        throw EBrindleError("TTermWordScorer.prepare",
                            "BRINDLE_SIMD=" + text + " names no vector width this processor has (" + availableWidths()
                                + ").");
    return bits;
}

TBestScore bestScoreFor(unsigned bits)
{
    // Any other value, including 128, takes the narrow loops.
    return bits == 512 ? bestScoreWidest : bits == 256 ? bestScoreWide : bestScoreNarrow;
}

TScoreCeiling scoreCeilingFor(unsigned bits)
{
    // 512-bit vectors have no ceiling loop of their own, so they use the 256-bit one.
    return bits >= 256 ? scoreCeilingWide : scoreCeilingNarrow;
}

unsigned chosenVectorWidth()
{
    const unsigned forced = forcedVectorWidth.load(std::memory_order_relaxed);
    return forced != 0 ? forced : environmentVectorWidth();
}

void forceVectorWidth(unsigned bits)
{
    // 0 is always accepted and clears the forced width.
    if (bits != 0 && !vectorWidthAvailable(bits))
        throw EBrindleError("forceVectorWidth",
                            std::to_string(bits) + "-bit vectors are not available here (" + availableWidths() + ").");
    forcedVectorWidth.store(bits, std::memory_order_relaxed);
}

bool wideVectorsAvailable()
{
#if defined(BRINDLE_WIDE_VECTORS)
    // The build flag decides whether the 256-bit loops exist; the runtime check decides whether
    // this processor can run them.
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

bool widestVectorsAvailable()
{
#if defined(BRINDLE_WIDEST_VECTORS)
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
#else
    return false;
#endif
}

} // namespace brindle::termword
