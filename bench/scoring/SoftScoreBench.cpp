// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <cctype>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "scoring/SoftScoreRedux.h"
#include "scoring/TermWordTables.h"

namespace brindle {
namespace {

// The tag count the search workload scores against each term.
constexpr std::size_t kTagCount = 100000;
const char* const kTerms[] = {"robotics", "garden plan", "budget"};

// Tags as people name them: one to three words, some nested under "Per-" or "Proj-", mixed
// case, now and then a number or a version.
std::vector<std::string> makeRealisticTags(std::size_t count)
{
    static const char* const syllables[]
        = {"ro",  "bo", "tics",   "gar", "den",   "plan", "bud", "get",  "mar",  "ket",   "ing", "home", "work", "tra",
           "vel", "re", "search", "fi",  "nance", "ga",   "me",  "book", "note", "ideas", "to",  "do",   "proj", "ect"};
    // Three of the six entries are empty, so half the tags have no prefix.
    static const char* const prefixes[] = {"", "", "", "Per-", "Proj-", "Proj-Alpha-"};
    // A fixed seed gives the same tags on every run, so figures stay comparable.
    std::mt19937 rng(42);
    // Uniform over 0 to n-1; n must be above zero.
    const auto pick = [&rng](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    const auto word = [&] {
        std::string w;
        // One to three syllables per word.
        for (std::size_t k = 0, syllableCount = 1 + pick(3); k < syllableCount; ++k)
            w += syllables[pick(std::size(syllables))];
        // One word in three starts with a capital letter.
        if (pick(3) == 0)
            w[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(w[0])));
        return w;
    };
    std::vector<std::string> tags;
    tags.reserve(count);
    for (std::size_t t = 0; t < count; ++t) {
        std::string tag = prefixes[pick(std::size(prefixes))] + word();
        // Zero to two more parts after the first word; each is a year from 2000 to 2029 one time
        // in four, and a word otherwise.
        for (std::size_t k = 0, more = pick(3); k < more; ++k) {
            tag += ' ';
            tag += pick(4) == 0 ? std::to_string(2000 + pick(30)) : word();
        }
        tags.push_back(std::move(tag));
    }
    return tags;
}

const std::vector<std::string>& realisticTags()
{
    // Built on the first call, which every benchmark makes before its timed loop, so the build is
    // never measured.
    static const std::vector<std::string> tags = makeRealisticTags(kTagCount);
    return tags;
}

// Every search benchmark uses the same settings, so their figures compare.
void configureAsSearch(TSoftScoreRedux& scorer)
{
    scorer.bDecayColumnWeights = true;
    scorer.bCompareWordByWord = true;
    scorer.minPctMaxScore = 30;
}

// The whole search workload (every tag against three terms) through the batch API, in chunks
// of the given size: below 2048 texts a chunk stays on the calling thread.
void scoreAllTags(benchmark::State& state, std::size_t chunk)
{
    const std::vector<std::string>& tags = realisticTags();
    // Views into the static tags, which outlive every benchmark.
    const std::vector<std::string_view> texts(tags.begin(), tags.end());
    TSoftScoreRedux scorer;
    configureAsSearch(scorer);
    // One chunk's worth of results, overwritten by each chunk and each term.
    std::vector<std::int32_t> scores(chunk);
    std::vector<std::int32_t> pcts(chunk);
    for (auto _ : state) {
        for (const char* term : kTerms) {
            // The last chunk is shorter: 100,000 texts in chunks of 8192 are 12 full chunks and
            // one of 1696.
            for (std::size_t begin = 0; begin < texts.size(); begin += chunk) {
                const std::size_t count = std::min(chunk, texts.size() - begin);
                scorer.scoreBatch(term, std::span(texts).subspan(begin, count), std::span(scores).first(count),
                                  std::span(pcts).first(count));
            }
        }
        // Only the last chunk's scores survive, and they are enough to keep the work from being
        // dropped.
        benchmark::DoNotOptimize(scores.data());
    }
    // 100,000 tags against 3 terms is 300,000 pairs per iteration.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size() * std::size(kTerms)));
    // BRINDLE_SIMD=128|256|512 picks the loops measured.
    state.SetLabel(std::to_string(termword::chosenVectorWidth()) + "-bit vectors");
}

void BM_SearchPairsOneThread(benchmark::State& state)
{
    // 100,000 texts make exactly 50 chunks of 2000, each under the 2048 threshold.
    scoreAllTags(state, 2000);
}
BENCHMARK(BM_SearchPairsOneThread)->Unit(benchmark::kMillisecond);

void BM_SearchPairsBatch(benchmark::State& state)
{
    scoreAllTags(state, 8192);
}
// Real time, so that work done on other threads counts, and not only the calling thread's CPU
// time.
BENCHMARK(BM_SearchPairsBatch)->Unit(benchmark::kMillisecond)->UseRealTime();

// The three terms in one batch per chunk, as a search scores terms that match whole tag names:
// each tag is cut into words once for all of them.
void BM_SearchTermsTogether(benchmark::State& state)
{
    constexpr std::size_t kChunk = 8192;
    const std::vector<std::string>& tags = realisticTags();
    const std::vector<std::string_view> texts(tags.begin(), tags.end());
    TSoftScoreRedux scorer;
    configureAsSearch(scorer);
    std::vector<std::vector<std::int32_t>> scores(std::size(kTerms), std::vector<std::int32_t>(kChunk));
    std::vector<std::vector<std::int32_t>> pcts = scores;
    for (auto _ : state) {
        for (std::size_t begin = 0; begin < texts.size(); begin += kChunk) {
            const std::size_t count = std::min(kChunk, texts.size() - begin);
            // Rebuilt per chunk because each term's spans are cut to this chunk's count.
            std::vector<TSoftScoreRedux::TTermBatch> batches;
            for (std::size_t t = 0; t < std::size(kTerms); ++t)
                batches.push_back({kTerms[t], std::span(scores[t]).first(count), std::span(pcts[t]).first(count)});
            scorer.scoreBatch(batches, std::span(texts).subspan(begin, count), {});
        }
        benchmark::DoNotOptimize(scores.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size() * std::size(kTerms)));
    state.SetLabel(std::to_string(termword::chosenVectorWidth()) + "-bit vectors");
}
BENCHMARK(BM_SearchTermsTogether)->Unit(benchmark::kMillisecond)->UseRealTime();

// One call per pair, as a caller without the batch API scores: includes the maximum lookup.
void BM_SearchPairsScoreCalls(benchmark::State& state)
{
    const std::vector<std::string>& tags = realisticTags();
    TSoftScoreRedux scorer;
    configureAsSearch(scorer);
    for (auto _ : state) {
        // One percentage, overwritten by every call.
        std::int32_t pct = 0;
        for (const char* term : kTerms)
            for (const std::string& tag : tags)
                benchmark::DoNotOptimize(scorer.score(term, tag, pct));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(tags.size() * std::size(kTerms)));
}
BENCHMARK(BM_SearchPairsScoreCalls)->Unit(benchmark::kMillisecond);

void BM_MegabyteTagAgainstShortTerm(benchmark::State& state)
{
    // 1 MiB of 'x' with "robotics" written at its middle, offset 524,288.
    std::string tag(1 << 20, 'x');
    tag.replace(tag.size() / 2, 8, "robotics");
    TSoftScoreRedux scorer;
    // Argument 0 runs with column-weight decay off and argument 1 with it on.
    scorer.bDecayColumnWeights = state.range(0) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(scorer.doScore("robotics", tag));
    // Reports 1,048,576 bytes per iteration, so the result reads as throughput.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(tag.size()));
}
BENCHMARK(BM_MegabyteTagAgainstShortTerm)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace brindle
