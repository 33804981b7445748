// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace brindle {

// The scores of tag words against the words of the search terms being scored, remembered by
// word. Tag names repeat their words ("Per-", "project", "2024", the same word in other letter
// cases), and a remembered word costs one lookup instead of a doScore per term word; a search
// scoring its terms together looks each word up once for all of them. Each word has two
// places, in one cache line; a new word takes the first, moving the word there to the second,
// and a word pushed out is simply scored again when it comes back. So the cache never grows,
// the words used most stay, and nothing needs clearing beyond forgetting the previous term.
class TWordScoreCache
{
public:
    static constexpr std::size_t kMaxWord = 16;
    static constexpr std::size_t kMaxTermWords = 9;
    // A term word of up to 15 bytes scores below 64 against any word: a row marks at most 15
    // columns, so it and the row before mark at most 30, each worth at most two points.
    using TScores = std::array<std::uint8_t, kMaxTermWords>;
    // Marks a remembered number that only bounds the score from above (a score ceiling, which
    // is below 64 as well), to be replaced by the score when the score is needed.
    static constexpr std::uint8_t kBound = 0x80;
    static constexpr std::uint8_t kNumber = 0x7F;

    // Scores from now on belong to the words of the terms known by these identities, in this
    // order; other identities forget the scores remembered so far.
    void useTerms(std::span<const std::uint64_t> termIdentities);

private:
    struct TKey
    {
        std::uint64_t low;
        std::uint64_t high;
        std::uint32_t stamp;
    };
    struct TEntry;

public:
    // Where a word's scores are remembered, if they are: found, and the cache line asked for,
    // a while before the scores are read, so that the processor fetches it meanwhile.
    struct TPlace
    {
        TKey key;
        TEntry* pair;
    };

    // The place of word (1 to kMaxWord bytes).
    TPlace placeOf(std::string_view word)
    {
        const TKey key = keyOf(word);
        TEntry* pair = placesFor(key);
        __builtin_prefetch(pair);
        return {key, pair};
    }

    // The scores of the word at place against the term words, scored with score(word, scores)
    // when the word is not remembered.
    template <class Score>
    const TScores& scoresAt(const TPlace& place, std::string_view word, Score&& score)
    {
        TEntry* pair = place.pair;
        if (pair[0].holds(place.key))
            return pair[0].scores;
        if (pair[1].holds(place.key))
            return pair[1].scores;
        pair[1] = pair[0];
        score(word, pair[0].scores);
        pair[0].low = place.key.low;
        pair[0].high = place.key.high;
        pair[0].stamp = place.key.stamp;
        return pair[0].scores;
    }

    // Replaces the remembered numbers of the word at place, if it is still remembered.
    void update(const TPlace& place, const TScores& scores)
    {
        for (TEntry* entry = place.pair; entry != place.pair + 2; ++entry)
            if (entry->holds(place.key))
                entry->scores = scores;
    }

    template <class Score>
    const TScores& scoresOf(std::string_view word, Score&& score)
    {
        return scoresAt(placeOf(word), word, score);
    }

private:
    static constexpr unsigned kPairBits = 13;

    // Two places of 32 bytes fill one cache line.
    struct alignas(32) TEntry
    {
        bool holds(const TKey& key) const { return low == key.low && high == key.high && stamp == key.stamp; }

        std::uint64_t low = 0;
        std::uint64_t high = 0;
        std::uint32_t stamp = 0; // generation x 32 + word length; 0 for an empty place
        TScores scores{};
    };
    static_assert(sizeof(TEntry) == 32);

    // The word's bytes in two numbers, with its length in the stamp: every byte lands in one
    // of them (the two moves overlap for lengths between the powers of two), never a byte past
    // the word.
    TKey keyOf(std::string_view word) const
    {
        const auto* at = word.data();
        const std::size_t n = word.size();
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        if (n >= 8) {
            std::memcpy(&low, at, 8);
            std::memcpy(&high, at + n - 8, 8);
        } else if (n >= 4) {
            std::uint32_t first = 0;
            std::uint32_t last = 0;
            std::memcpy(&first, at, 4);
            std::memcpy(&last, at + n - 4, 4);
            low = first | std::uint64_t{last} << 32;
        } else {
            low = static_cast<unsigned char>(at[0]) | static_cast<unsigned>(static_cast<unsigned char>(at[n / 2])) << 8
                | static_cast<unsigned>(static_cast<unsigned char>(at[n - 1])) << 16;
        }
        return {low, high, m_generation * 32 + static_cast<std::uint32_t>(n)};
    }

    TEntry* placesFor(const TKey& key)
    {
        const std::uint64_t mixed = (key.low ^ (key.high << 29 | key.high >> 35) ^ key.stamp) * 0x9E3779B97F4A7C15u;
        return m_entries + 2 * (mixed >> (64 - kPairBits));
    }

    static constexpr std::size_t kEntries = std::size_t{2} << kPairBits;
    std::vector<TEntry> m_table;
    TEntry* m_entries = nullptr;
    std::array<std::uint64_t, kMaxTermWords> m_termIdentities{};
    std::size_t m_termCount = 0;
    std::uint32_t m_generation = 0;
};

} // namespace brindle
