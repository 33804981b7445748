// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "LiteralSoftScore.h"
#include "RaisedMessage.h"
#include "common/BrindleError.h"
#include "scoring/MatchMarkerScorer.h"
#include "scoring/SoftScoreEngine.h"
#include "scoring/SoftScoreKernel.h"
#include "scoring/SoftScoreRedux.h"
#include "scoring/TermWordScorer.h"

namespace brindle {
namespace {

using namespace std::string_literals;

// Few distinct characters give many matches, doubled letters and lingering marks.
struct Alphabet
{
    const char* name;
    std::string chars;
};

const Alphabet kAlphabets[] = {
    {"two letters and space", "ab "}, {"three letters", "abc"}, {"control bytes", "ab \t\x01\x1f"s},
    {"high bytes", "\x80\xff a"s},    {"zero bytes", "a\0b "s}, {"tag-like", "abcdePr-o0123 "},
};

class RandomTexts
{
public:
    explicit RandomTexts(unsigned seed)
        : m_rng(seed)
    {
    }

    std::string text(const std::string& alphabet, std::size_t length)
    {
        std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
        std::string result;
        for (std::size_t i = 0; i < length; ++i)
            result.push_back(alphabet[pick(m_rng)]);
        return result;
    }

    // Mostly short texts, some around and beyond the fast path's 64-byte limit.
    std::size_t length()
    {
        const unsigned kind = std::uniform_int_distribution<unsigned>(0, 9)(m_rng);
        if (kind < 6)
            return std::uniform_int_distribution<std::size_t>(0, 12)(m_rng);
        if (kind < 9)
            return std::uniform_int_distribution<std::size_t>(0, 40)(m_rng);
        return std::uniform_int_distribution<std::size_t>(60, 80)(m_rng);
    }

    std::mt19937& rng() { return m_rng; }

private:
    std::mt19937 m_rng;
};

// Every vector width this build and processor run, each forced in turn for the scorers
// prepared meanwhile; the choice returns to the environment's afterwards.
template <class Check>
void forEachVectorWidth(Check&& check)
{
    for (const unsigned bits : {128u, 256u, 512u}) {
        if (!termword::vectorWidthAvailable(bits))
            continue;
        SCOPED_TRACE(std::to_string(bits) + "-bit vectors");
        termword::forceVectorWidth(bits);
        check();
        termword::forceVectorWidth(0);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

TEST(SoftScoreOracle, KernelPathsMatchTheLiteralProcedure)
{
    RandomTexts random(20240611);
    TSoftScoreKernel kernel;
    for (const Alphabet& alphabet : kAlphabets) {
        for (int pair = 0; pair < 300; ++pair) {
            const std::string a(literal::trim(random.text(alphabet.chars, random.length())));
            // Now and then a long text against a short one: many 16-row blocks in the fast path.
            const std::size_t bLength
                = pair % 25 == 0 ? std::uniform_int_distribution<std::size_t>(100, 200)(random.rng()) : random.length();
            const std::string b(literal::trim(random.text(alphabet.chars, bLength)));
            for (const bool decay : {false, true}) {
                SCOPED_TRACE(std::string(alphabet.name) + ": '" + a + "' vs '" + b
                             + "' decay=" + std::to_string(decay));
                const std::int32_t expected = literal::doScore(a, b, decay);
                ASSERT_EQ(kernel.doScore(a, b, decay), expected);
                ASSERT_EQ(softscore::doScoreGeneral(a, b, decay), expected);
            }
        }
    }
}

// The general path, itself checked against the literal procedure above, is quick enough to
// check the fast path at every length it takes, across all its 16-row block boundaries.
TEST(SoftScoreOracle, FastPathMatchesTheGeneralPathAtEveryLength)
{
    RandomTexts random(3);
    TSoftScoreKernel kernel;
    for (std::size_t sLength = 1; sLength <= 64; ++sLength) {
        for (std::size_t lLength = sLength; lLength <= sLength + 40; ++lLength) {
            for (int pair = 0; pair < 4; ++pair) {
                const std::string alphabet = pair % 2 == 0 ? "ab" : "abcd";
                const std::string a = random.text(alphabet, sLength);
                const std::string b = random.text(alphabet, lLength);
                for (const bool decay : {false, true}) {
                    SCOPED_TRACE("'" + a + "' vs '" + b + "' decay=" + std::to_string(decay));
                    ASSERT_EQ(kernel.doScore(a, b, decay), softscore::doScoreGeneral(a, b, decay));
                    ASSERT_EQ(kernel.doScore(b, a, decay), softscore::doScoreGeneral(b, a, decay));
                }
            }
        }
    }
}

TEST(SoftScoreOracle, ScoreMatchesTheLiteralProcedureInEveryOptionSetting)
{
    RandomTexts random(7);
    TSoftScoreRedux scorer; // one scorer throughout, so cached maxima meet every setting
    for (const Alphabet& alphabet : kAlphabets) {
        for (int pair = 0; pair < 150; ++pair) {
            // Untrimmed on purpose: blanks and control bytes at the ends must not count.
            const std::string a = random.text(alphabet.chars, random.length());
            const std::string b = random.text(alphabet.chars, random.length());
            for (const bool decay : {false, true}) {
                for (const bool byWords : {false, true}) {
                    SCOPED_TRACE(std::string(alphabet.name) + ": '" + a + "' vs '" + b
                                 + "' decay=" + std::to_string(decay) + " words=" + std::to_string(byWords));
                    scorer.bDecayColumnWeights = decay;
                    scorer.bCompareWordByWord = byWords;
                    std::int32_t pct = -1;
                    const std::int32_t result = scorer.score(a, b, pct);
                    ASSERT_EQ((literal::Result{result, pct}), literal::score(a, b, decay, byWords));
                }
            }
        }
    }
}

TEST(SoftScoreOracle, MatchMarkerTableMatchesTheLiteralProcedure)
{
    RandomTexts random(99);
    TMatchMarkerScorer table(nullptr);
    for (int pair = 0; pair < 200; ++pair) {
        const std::string a = random.text("ab \t", std::uniform_int_distribution<std::size_t>(0, 14)(random.rng()));
        const std::string b = random.text("ab \t", std::uniform_int_distribution<std::size_t>(0, 14)(random.rng()));
        for (const bool decay : {false, true}) {
            SCOPED_TRACE("'" + a + "' vs '" + b + "' decay=" + std::to_string(decay));
            ASSERT_EQ(table.doScore(a, b, decay), literal::doScore(a, b, decay));
        }
    }
}

// Proof that a weighted row score is floor((plain + g) / 2): for every pattern of column values
// 0, 1, 2 in the seven columns whose weights are above one half, followed by long runs of
// half-weight columns in several orders, the truncated extended-precision sum (accumulated left
// to right as the weights describe) equals it.
TEST(SoftScoreOracle, WeightedRowsTruncateLikeTheExtendedPrecisionSum)
{
    std::mt19937 rng(5);
    std::vector<std::vector<int>> tails = {std::vector<int>(300, 1), std::vector<int>(300, 2), {}};
    for (int k = 0; k < 5000; ++k)
        tails.back().push_back(std::uniform_int_distribution<int>(0, 2)(rng));

    for (int pattern = 0; pattern < 2187; ++pattern) {
        long double weight = 1.0L;
        long double lead = 0.0L;
        std::int64_t leadPlain = 0;
        unsigned twos = 0;
        unsigned ones = 0;
        for (int c = 0, rest = pattern; c < softscore::kWeightedColumns; ++c, rest /= 3) {
            const int v = rest % 3;
            lead += static_cast<long double>(v) * weight;
            weight = std::max(weight * 0.9L, 0.5L);
            leadPlain += v;
            twos |= (v == 2 ? 1u : 0u) << c;
            ones |= (v == 1 ? 1u : 0u) << c;
        }
        ASSERT_EQ(weight, 0.5L);
        for (const std::vector<int>& tail : tails) {
            long double sum = lead;
            std::int64_t plain = leadPlain;
            for (std::size_t k = 0; k <= tail.size(); ++k) {
                const auto extended = static_cast<std::int64_t>(sum);
                const std::int64_t exact = (plain + softscore::leadHalves(twos, ones)) / 2;
                ASSERT_EQ(exact, extended) << "pattern " << pattern << ", " << k << " trailing columns";
                if (k < tail.size()) {
                    sum += static_cast<long double>(tail[k]) * 0.5L;
                    plain += tail[k];
                }
            }
        }
    }
}

// The work for one pair grows with (|S| + |L|) * |S|: a megabyte tag against a short term is
// linear in the tag. This finishes in moments, where a quadratic sweep would not.
TEST(SoftScoreOracle, MegabyteTagAgainstShortTerm)
{
    std::string tag(1 << 20, 'x');
    tag.replace(700000, 8, "robotics");
    TSoftScoreKernel kernel;
    // Full match: 8 columns at 2, no lingering marks; with decay every column lies beyond 7.
    EXPECT_EQ(kernel.doScore("robotics", tag, false), 16);
    EXPECT_EQ(kernel.doScore("robotics", tag, true), 8);
    // A zero byte in the term sends it the general way, which must be linear too.
    EXPECT_EQ(kernel.doScore("robo\0ics"s, tag, false), 14);

    TSoftScoreRedux scorer;
    scorer.bDecayColumnWeights = true;
    scorer.bCompareWordByWord = true;
    std::int32_t pct = 0;
    EXPECT_EQ(scorer.score("robotics", tag, pct), 8);
    EXPECT_EQ(pct, 72);
}

// The term-word scorer takes over most comparisons of a search: every term word length it
// accepts, against shorter, equal and much longer words.
TEST(SoftScoreOracle, TermWordScorerMatchesTheLiteralProcedure)
{
    RandomTexts random(47);
    TTermWordScorer scorer;
    for (const Alphabet& alphabet : kAlphabets) {
        for (std::size_t termLength = 1; termLength <= TTermWordScorer::kMaxTermWord; ++termLength) {
            for (int pair = 0; pair < 40; ++pair) {
                // Both sides come trimmed, as words always are.
                const std::string term(literal::trim(random.text(alphabet.chars, termLength)));
                const std::size_t wordLength
                    = std::uniform_int_distribution<std::size_t>(1, pair < 30 ? 20 : 90)(random.rng());
                const std::string word(literal::trim(random.text(alphabet.chars, wordLength)));
                if (!TTermWordScorer::fits(term) || word.empty())
                    continue;
                for (const bool decay : {false, true}) {
                    SCOPED_TRACE(std::string(alphabet.name) + ": '" + term + "' vs '" + word
                                 + "' decay=" + std::to_string(decay));
                    scorer.prepare(term, decay);
                    const std::int32_t expected = literal::doScore(term, word, decay);
                    ASSERT_EQ(scorer.doScore(word), expected);
                    // Every vector width this processor has, whichever doScore picks.
                    const std::string_view one[] = {word};
                    ASSERT_EQ(termword::bestScoreNarrow(scorer.tables(), one), expected);
                    if (termword::wideVectorsAvailable()) {
                        ASSERT_EQ(termword::bestScoreWide(scorer.tables(), one), expected);
                    }
                    if (termword::widestVectorsAvailable()) {
                        ASSERT_EQ(termword::bestScoreWidest(scorer.tables(), one), expected);
                    }
                }
            }
        }
    }
}

// A tag's words are scored against a term word in one call that keeps every row in vectors
// until the last word: the best of them, as word-by-word scoring takes it.
TEST(SoftScoreOracle, TermWordScorerTakesTheBestOfSeveralWords)
{
    RandomTexts random(53);
    TTermWordScorer scorer;
    for (int list = 0; list < 600; ++list) {
        const std::string term(
            literal::trim(random.text("abcr ", 1 + static_cast<std::size_t>(list) % TTermWordScorer::kMaxTermWord)));
        std::vector<std::string> owned;
        for (int k = list % 5; k > 0; --k)
            owned.emplace_back(literal::trim(random.text("abcr\x80", random.length() + 1)));
        std::erase_if(owned, [](const std::string& word) { return word.empty(); });
        const std::vector<std::string_view> words(owned.begin(), owned.end());
        if (!TTermWordScorer::fits(term))
            continue;
        const bool decay = list % 2 == 0;
        std::int32_t expected = 0;
        for (const std::string_view word : words)
            expected = std::max(expected, literal::doScore(term, word, decay));
        scorer.prepare(term, decay);
        ASSERT_EQ(scorer.bestScore(words), expected) << "term '" << term << "', list " << list;
        ASSERT_EQ(termword::bestScoreNarrow(scorer.tables(), words), expected) << list;
        if (termword::wideVectorsAvailable()) {
            ASSERT_EQ(termword::bestScoreWide(scorer.tables(), words), expected) << list;
        }
    }
}

// The search cuts every tag into words eight bytes at a time; spaces next to '!' (one above a
// space) and blanks that are not spaces are where a byte-parallel search goes wrong.
TEST(SoftScoreOracle, CutWordsMatchesSplit)
{
    RandomTexts random(11);
    for (int k = 0; k < 5000; ++k) {
        const std::string text = random.text(k % 2 == 0 ? " !a"
                                                        : " \t!\x80"
                                                          "b",
                                             random.length());
        SCOPED_TRACE("'" + text + "'");
        std::vector<std::string_view> words;
        cutWords(text, words);
        ASSERT_EQ(words, literal::words(text));
    }
}

// The batch's percentages come from a multiplication in place of the division: every result a
// division takes (those past 2^31 / 100 overflow either way), against small maxima, powers of
// two and their neighbours, the largest, and random ones.
TEST(SoftScoreOracle, PercentOfMaximumWithoutDivisionMatchesTheDivision)
{
    std::mt19937 rng(11);
    std::vector<std::int32_t> maxima = {0, -5, 1, 2, 3, 7, 100, 2147483647, 2147483646};
    for (int bit = 1; bit < 31; ++bit)
        for (const std::int32_t nearby : {-1, 0, 1})
            maxima.push_back((std::int32_t{1} << bit) + nearby);
    for (int k = 0; k < 200; ++k)
        maxima.push_back(std::uniform_int_distribution<std::int32_t>(1, 2147483647)(rng));
    constexpr std::int32_t kLargest = 2147483647 / 100;
    for (const std::int32_t maximum : maxima) {
        const TPercentOfMaximum percent(maximum);
        std::vector<std::int32_t> results = {
            0, 1, -1, -2147483647 / 100, kLargest, kLargest - 1, maximum / 100, std::min(maximum / 100 + 1, kLargest)};
        for (int k = 0; k < 300; ++k)
            results.push_back(std::uniform_int_distribution<std::int32_t>(0, kLargest)(rng));
        for (const std::int32_t result : results)
            ASSERT_EQ(percent(result), percentOfMaximum(result, maximum)) << result << " of " << maximum;
    }
    EXPECT_EQ(raisedMessage([] { TPercentOfMaximum(1000)(kLargest + 1); }),
              raisedMessage([] { percentOfMaximum(kLargest + 1, 1000); }));
}

TEST(SoftScoreOracle, ScoreBatchMatchesScore)
{
    RandomTexts random(31);
    std::vector<std::string> owned;
    for (int k = 0; k < 5000; ++k)
        owned.push_back(random.text(k % 7 == 0 ? " ab\t" : "abcdePr-o0123 ", random.length()));
    const std::vector<std::string_view> texts(owned.begin(), owned.end());
    const char* terms[] = {"robot 12", " Pr-ab", "", "a"};

    forEachVectorWidth([&] {
        TSoftScoreRedux batch;
        TSoftScoreRedux single;
        for (const char* term : terms) {
            for (const bool decay : {false, true}) {
                for (const bool byWords : {false, true}) {
                    SCOPED_TRACE(std::string("term '") + term + "' decay=" + std::to_string(decay)
                                 + " words=" + std::to_string(byWords));
                    batch.bDecayColumnWeights = single.bDecayColumnWeights = decay;
                    batch.bCompareWordByWord = single.bCompareWordByWord = byWords;
                    // Both below and above the size at which the batch is spread over threads.
                    for (const std::size_t count : {std::size_t{100}, texts.size()}) {
                        std::vector<std::int32_t> scores(count, -1);
                        std::vector<std::int32_t> pcts(count, -1);
                        batch.scoreBatch(term, std::span(texts).first(count), scores, pcts);
                        for (std::size_t k = 0; k < count; ++k) {
                            std::int32_t pct = -1;
                            ASSERT_EQ(scores[k], single.score(term, texts[k], pct)) << "text " << k;
                            ASSERT_EQ(pcts[k], pct) << "text " << k;
                        }
                    }
                }
            }
        }
        EXPECT_TRUE(batch.scores().empty());
    });
}

// Terms scored in one batch share the cut texts and the remembered word scores; each must get
// what score() gives it alone: sets that fit the shared word scores, and sets that do not (a
// term word longer than the term-word scorer takes, more term words than the cache holds).
// With a minimum, words first seen are only bounded, so a result below it may read 0, and
// score() on the same scorer afterwards must score the bounded words it needs.
TEST(SoftScoreOracle, ScoreBatchOfSeveralTermsMatchesScore)
{
    RandomTexts random(37);
    std::vector<std::string> owned;
    for (int k = 0; k < 3000; ++k)
        owned.push_back(random.text(k % 5 == 0 ? " ab\t" : "abcdePr-o0123 ", random.length()));
    owned.push_back("robot robotics Robot");
    const std::vector<std::string_view> texts(owned.begin(), owned.end());
    const std::vector<std::vector<std::string>> termSets = {
        {"robot 12", " Pr-ab", "", "a"}, {"robotics", "abcdefghijklmnopq ab", "robot"},
        {"a b c d", "e f g h", "P r"},   {"robot", "robot"},
        {"ab cd", "Pr-o", "e a 1"},
    };
    forEachVectorWidth([&] {
        TSoftScoreRedux single;
        single.bDecayColumnWeights = true;
        for (const bool byWords : {false, true}) {
            single.bCompareWordByWord = byWords;
            for (const std::int32_t minimum : {0, 30}) {
                for (const auto& terms : termSets) {
                    SCOPED_TRACE("first term '" + terms[0] + "' words=" + std::to_string(byWords)
                                 + " minimum=" + std::to_string(minimum));
                    TSoftScoreRedux batch;
                    batch.bDecayColumnWeights = true;
                    batch.bCompareWordByWord = byWords;
                    batch.minPctMaxScore = minimum;
                    std::vector<std::vector<std::int32_t>> scores(terms.size(),
                                                                  std::vector<std::int32_t>(texts.size(), -1));
                    std::vector<std::vector<std::int32_t>> pcts = scores;
                    std::vector<TSoftScoreRedux::TTermBatch> batches;
                    for (std::size_t t = 0; t < terms.size(); ++t)
                        batches.push_back({terms[t], scores[t], pcts[t]});
                    batch.scoreBatch(batches, texts, {});
                    for (std::size_t t = 0; t < terms.size(); ++t) {
                        for (std::size_t k = 0; k < texts.size(); ++k) {
                            std::int32_t pct = -1;
                            const std::int32_t expected = single.score(terms[t], texts[k], pct);
                            if (pct >= minimum) {
                                ASSERT_EQ(scores[t][k], expected) << terms[t] << " / " << texts[k];
                                ASSERT_EQ(pcts[t][k], pct) << terms[t] << " / " << texts[k];
                            } else {
                                ASSERT_LT(pcts[t][k], minimum) << terms[t] << " / " << texts[k];
                            }
                            std::int32_t afterBatch = -1;
                            ASSERT_EQ(batch.score(terms[t], texts[k], afterBatch), expected);
                        }
                    }
                }
            }
        }
    });
}

// With a minimum percentage the batch skips texts whose ceiling cannot reach it: every text
// that reaches the minimum keeps its exact score, and no other text appears to reach it.
// Tag-like texts (few letters, repeated words, the term itself) put many tags near the line.
TEST(SoftScoreOracle, ScoreBatchWithAMinimumKeepsEveryResultThatReachesIt)
{
    RandomTexts random(71);
    std::vector<std::string> owned;
    for (int k = 0; k < 2500; ++k) {
        std::string text = random.text(k % 3 == 0 ? "rbot ics" : "abcr o\t\x80",
                                       std::uniform_int_distribution<std::size_t>(0, 24)(random.rng()));
        if (k % 11 == 0)
            text += " robotics";
        owned.push_back(text);
    }
    const std::vector<std::string_view> texts(owned.begin(), owned.end());
    const char* terms[] = {"robotics", "ro bot", "aab", "abcabcabcabcabc", "arm robot", "a", "rrrr", "r o b ot"};

    for (const char* term : terms) {
        for (const bool decay : {false, true}) {
            for (const bool byWords : {false, true}) {
                std::vector<literal::Result> expected;
                for (const std::string_view text : texts)
                    expected.push_back(literal::score(term, text, decay, byWords));
                forEachVectorWidth([&] {
                    TSoftScoreRedux batch;
                    batch.bDecayColumnWeights = decay;
                    batch.bCompareWordByWord = byWords;
                    for (const std::int32_t minimum : {1, 30, 60, 100}) {
                        SCOPED_TRACE(std::string("term '") + term + "' decay=" + std::to_string(decay)
                                     + " words=" + std::to_string(byWords) + " minimum=" + std::to_string(minimum));
                        batch.minPctMaxScore = minimum;
                        std::vector<std::int32_t> scores(texts.size(), -1);
                        std::vector<std::int32_t> pcts(texts.size(), -1);
                        batch.scoreBatch(term, texts, scores, pcts);
                        for (std::size_t k = 0; k < texts.size(); ++k) {
                            if (expected[k].pctMaxScore >= minimum) {
                                ASSERT_EQ(scores[k], expected[k].score) << "text " << k << " '" << texts[k] << "'";
                                ASSERT_EQ(pcts[k], expected[k].pctMaxScore) << "text " << k;
                            } else {
                                ASSERT_LT(pcts[k], minimum) << "text " << k << " '" << texts[k] << "'";
                            }
                        }
                    }
                });
            }
        }
    }
}

// The ceiling may be far above a score but never below it: every word of the text (and the
// whole text, which whole-text scoring compares) against term words of every length, with
// few letters, doubled letters, words that are copies of the term, control bytes that
// trimming removes, and texts around the longest the ceiling takes.
TEST(SoftScoreOracle, ScoreCeilingIsNeverBelowTheScore)
{
    RandomTexts random(83);
    const std::string alphabets[] = {"ab ", "aab \t", "abcdefgh  ", "\x80\xff\x01 a"};
    TTermWordScorer scorer;
    forEachVectorWidth([&] {
        for (std::size_t termLength = 1; termLength <= TTermWordScorer::kMaxTermWord; ++termLength) {
            for (int pair = 0; pair < 120; ++pair) {
                const std::string& alphabet = alphabets[static_cast<std::size_t>(pair) % std::size(alphabets)];
                const std::string term(literal::trim(random.text(alphabet, termLength)));
                if (!TTermWordScorer::fits(term))
                    continue;
                std::string text = random.text(
                    alphabet, pair % 10 == 0 ? 64 - termLength + static_cast<std::size_t>(pair % 3) : random.length());
                if (pair % 7 == 0)
                    text += " " + term + " " + term.substr(0, termLength / 2);
                for (const bool decay : {false, true}) {
                    SCOPED_TRACE("'" + term + "' vs '" + text + "' decay=" + std::to_string(decay));
                    scorer.prepare(term, decay);
                    const std::int32_t ceiling = scorer.scoreCeiling(text);
                    if (text.size() + term.size() > TTermWordTables::kMaxCeilingText + 1) {
                        ASSERT_EQ(ceiling, TTermWordScorer::kNoCeiling);
                        continue;
                    }
                    const std::string_view trimmed = literal::trim(text);
                    if (!trimmed.empty()) {
                        ASSERT_LE(literal::doScore(term, trimmed, decay), scorer.scoreCeiling(trimmed));
                    }
                    for (const std::string_view word : literal::words(text)) {
                        ASSERT_LE(literal::doScore(term, literal::trim(word), decay), ceiling)
                            << "word '" << word << "'";
                    }
                }
            }
        }
    });
}

TEST(SoftScoreOracle, VectorWidthsAreForcedOnlyWhereTheyExist)
{
    EXPECT_TRUE(termword::vectorWidthAvailable(128));
    EXPECT_FALSE(termword::vectorWidthAvailable(64));
    EXPECT_EQ(termword::vectorWidthNamed("128"), 128u);
    EXPECT_EQ(termword::vectorWidthNamed(nullptr), termword::vectorWidthNamed(""));
    EXPECT_TRUE(termword::vectorWidthAvailable(termword::vectorWidthNamed(nullptr)));
    const std::string available = termword::vectorWidthAvailable(512) ? "128, 256, 512"
        : termword::vectorWidthAvailable(256)                         ? "128, 256"
                                                                      : "128";
    EXPECT_EQ(raisedMessage([] { termword::vectorWidthNamed("wide"); }),
              "(TTermWordScorer.prepare) BRINDLE_SIMD=wide names no vector width this processor has (" + available
                  + ").");
    if (!termword::vectorWidthAvailable(512)) {
        EXPECT_EQ(raisedMessage([] { termword::vectorWidthNamed("512"); }),
                  "(TTermWordScorer.prepare) BRINDLE_SIMD=512 names no vector width this processor has (" + available
                      + ").");
        EXPECT_EQ(raisedMessage([] { termword::forceVectorWidth(512); }),
                  "(forceVectorWidth) 512-bit vectors are not available here (" + available + ").");
    }
}

// The search stores one chunk while the next is scored: meanwhile runs once, on the caller's
// thread, for batches spread over threads and for small ones alike, and its error is the one
// that reaches the caller.
TEST(SoftScoreOracle, ScoreBatchRunsMeanwhileOnceOnTheCallingThread)
{
    const std::vector<std::string_view> texts(5000, "robot arm");
    TSoftScoreRedux scorer;
    for (const std::size_t count : {std::size_t{10}, texts.size()}) {
        std::vector<std::int32_t> scores(count), pcts(count);
        int calls = 0;
        const std::thread::id caller = std::this_thread::get_id();
        scorer.scoreBatch("robot", std::span(texts).first(count), scores, pcts, [&] {
            ++calls;
            EXPECT_EQ(std::this_thread::get_id(), caller);
            scorer.addScore(1, 50, "stored meanwhile");
        });
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(pcts.back(), 100);
        EXPECT_EQ(raisedMessage([&] {
                      scorer.scoreBatch("robot", std::span(texts).first(count), scores, pcts,
                                        [] { throw EBrindleError("(test) meanwhile failed"); });
                  }),
                  "(test) meanwhile failed");
    }
    EXPECT_EQ(scorer.scores().size(), 2u);
}

// A cancel raised while a batch runs (here by meanwhile, as the batch begins) stops the handing
// out of blocks: the rest of the batch is left as it was, large batches and small ones alike. The
// large batch is long enough that the helper thread cannot score half of it before the calling
// thread's meanwhile runs, however the two are scheduled.
TEST(SoftScoreOracle, ScoreBatchHandsOutNoBlockOnceCancelled)
{
    const std::vector<std::string_view> texts(200000, "robot arm");
    for (const std::size_t count : {std::size_t{10}, texts.size()}) {
        TSoftScoreRedux scorer;
        TCancelToken token;
        scorer.cancelToken = &token;
        std::vector<std::int32_t> scores(count, -1), pcts(count, -1);
        scorer.scoreBatch("robot", std::span(texts).first(count), scores, pcts, [&] { token.cancel(); });
        const auto unscored = static_cast<std::size_t>(std::count(scores.begin(), scores.end(), -1));
        EXPECT_GT(unscored, count / 2) << count;
    }
}

TEST(SoftScoreOracle, ScoreBatchRejectsSpansOfOtherLengths)
{
    TSoftScoreRedux scorer;
    const std::vector<std::string_view> texts = {"a", "b"};
    std::vector<std::int32_t> scores(2);
    std::vector<std::int32_t> pcts(1);
    EXPECT_EQ(raisedMessage([&] { scorer.scoreBatch("a", texts, scores, pcts); }),
              "(TSoftScoreRedux.scoreBatch) The score and percentage arrays must be as long as the text array.");
}

} // namespace
} // namespace brindle
