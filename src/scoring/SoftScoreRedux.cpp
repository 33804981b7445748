// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoring/SoftScoreRedux.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include "common/AppFolders.h"
#include "common/BrindleError.h"
#include "common/FileIO.h"
#include "common/Prefault.h"
#include "common/TextHelpers.h"
#include "scoring/BatchWorkers.h"
#include "scoring/MatchMarkerScorer.h"
#include "scoring/ScoreRanking.h"
#include "scoring/SoftScoreEngine.h"
#include "scoring/SoftSearchTrace.h"

namespace brindle {

namespace {

#if defined(BRINDLE_TRACE_SOFT_SEARCH)
// Chosen at build time: when set, the constructor creates the trace file and its match-marker
// scorer, and scoreBatch runs every text through score() in order on the calling thread, so each
// comparison reaches the trace one after another.
constexpr bool traceSoftSearch = true;
#else
constexpr bool traceSoftSearch = false;
#endif

// Below this many texts a batch is not worth waking the helper threads for.
constexpr std::size_t kParallelBatchMin = 2048;
// A block handed to a batch thread holds between kBatchBlockMin and kBatchBlock texts; takeBlock
// in scoreBatch picks the size within that range from what is left.
constexpr std::size_t kBatchBlock = 512;
constexpr std::size_t kBatchBlockMin = 64;

// Of the errors raised by work done on several threads, keeps the one a run in order would
// have met first: the work with the lowest position.
class TEarliestError
{
public:
    // Runs work; on an error records it for position and answers false.
    template <class Work>
    bool attempt(std::size_t position, Work&& work)
    {
        // Catches every exception the work raises, so one failing part never ends the run on its
        // own thread.
        try {
            work();
            return true;
        } catch (...) {
            const std::lock_guard lock(m_mutex);
            // The first error is kept until one arrives from a lower position; at an equal
            // position the one recorded first stays.
            if (!m_error || position < m_position) {
                m_error = std::current_exception();
                m_position = position;
            }
            return false;
        }
    }

    // Reads m_error without the lock, so it belongs after the work on every thread has ended; it
    // does nothing when no work failed.
    void rethrow() const
    {
        if (m_error)
            std::rethrow_exception(m_error);
    }

private:
    std::mutex m_mutex;
    std::exception_ptr m_error;
    std::size_t m_position = 0;
};
// Caps the batch threads, the calling thread included; batchWorkers clamps the hardware count into
// 1..kMaxBatchThreads.
constexpr unsigned kMaxBatchThreads = 4;

// Creates the log folder under the local app-data directory with owner-only access before naming
// the trace file in it; a folder that cannot be made raises EBrindleError naming it.
std::string prepareTraceFileName()
{
    const std::string folder = getAppDataDir_local("score", "") + "log/";
    std::string failedPart;
    if (makeFoldersOwnerOnly(folder, failedPart) != 0)
        throw EBrindleError("TSoftScoreRedux.create", "Unable to create the following directory: " + folder);
    return folder + "soft-search.log";
}

} // namespace

// Holds no owner of the texts, so the records' details views must stay alive by other means.
TDynamicScoreRecArray::TDynamicScoreRecArray(std::initializer_list<TScoreRec> records)
    : m_records(std::make_shared<std::vector<TScoreRec>>(records))
{
}

TDynamicScoreRecArray::TDynamicScoreRecArray(std::shared_ptr<std::vector<TScoreRec>> records,
                                             std::shared_ptr<const void> texts)
    : m_records(std::move(records))
    , m_texts(std::move(texts))
{
}

// An array with no vector reads as one shared empty vector, so begin() and end() always compare
// equal for it.
const std::vector<TScoreRec>& TDynamicScoreRecArray::records() const
{
    static const std::vector<TScoreRec> kNone;
    return m_records ? *m_records : kNone;
}

// Copy-on-write: the vector is made before the first change of an empty array and copied when
// another array shares it, so a change never shows through a copy; m_texts stays shared, as the
// copied records view the same texts.
std::vector<TScoreRec>& TDynamicScoreRecArray::ownRecords()
{
    if (!m_records)
        m_records = std::make_shared<std::vector<TScoreRec>>();
    else if (m_records.use_count() > 1)
        m_records = std::make_shared<std::vector<TScoreRec>>(*m_records);
    return *m_records;
}

TSoftScoreRedux::TSoftScoreRedux()
{
    if constexpr (traceSoftSearch) {
        m_logFileName = prepareTraceFileName();
        m_trace = std::make_unique<TSoftSearchTrace>(m_logFileName);
        m_literalScorer = std::make_unique<TMatchMarkerScorer>(m_trace.get());
    }
    // Engine 0 receives the match-marker scorer only in traced builds; otherwise m_literalScorer
    // is empty and it gets null, like the extra engines batchWorkers adds.
    m_engines.push_back(std::make_unique<TSoftScoreEngine>(m_literalScorer.get()));
}

TSoftScoreRedux::TPreparedTermSlot::TPreparedTermSlot()
    : term(std::make_unique<TPreparedTerm>())
{
}

TSoftScoreRedux::TPreparedTermSlot::~TPreparedTermSlot() = default;

TSoftScoreRedux::~TSoftScoreRedux() = default;

// Snapshots the two public flags so one score or batch uses a single setting throughout.
TSoftScoreOptions TSoftScoreRedux::options() const
{
    return {bDecayColumnWeights, bCompareWordByWord};
}

std::int32_t TSoftScoreRedux::maximumFor(std::string_view trimmedTerm, const TSoftScoreOptions& options)
{
    // The traced build recomputes it, so that the trace file shows what an uncached run shows.
    if constexpr (traceSoftSearch)
        return m_engines[0]->scoreOperation(trimmedTerm, trimmedTerm, options);
    // The map index packs the two options as bits: decay off with word-by-word on gives 0 | 2 =
    // map 2.
    TMaximumByTerm& cache
        = m_maximumByTerm[(options.decayColumnWeights ? 1u : 0u) | (options.compareWordByWord ? 2u : 0u)];
    // TTermHash with std::equal_to<> lets find take the string_view itself, so a cache hit
    // allocates nothing; emplace below copies the term into a std::string key.
    if (const auto found = cache.find(trimmedTerm); found != cache.end())
        return found->second;
    const std::int32_t maximum = m_engines[0]->scoreOperation(trimmedTerm, trimmedTerm, options);
    cache.emplace(trimmedTerm, maximum);
    return maximum;
}

std::int32_t TSoftScoreRedux::score(std::string_view a, std::string_view b, std::int32_t& pctMaxScore)
{
    // Both texts are trimmed before the maximum is looked up, so surrounding blanks change neither
    // score nor percentage.
    a = TrimView(a);
    b = TrimView(b);
    pctMaxScore = 0;
    const TSoftScoreOptions current = options();
    const std::int32_t maximum = maximumFor(a, current);
    // A traced build passes the raw term so the trace sees it; otherwise the term is prepared once
    // and reused while the same term and options return.
    const std::int32_t result = traceSoftSearch ? m_engines[0]->scoreOperation(a, b, current)
                                                : m_engines[0]->scoreOperation(preparedTerm(a, current), b, current);
    pctMaxScore = percentOfMaximum(result, maximum);
    return result;
}

const TPreparedTerm& TSoftScoreRedux::preparedTerm(std::string_view trimmedTerm, const TSoftScoreOptions& options)
{
    return preparedTerm(m_scoredTerm, trimmedTerm, options);
}

const TPreparedTerm& TSoftScoreRedux::preparedTerm(TPreparedTermSlot& slot, std::string_view trimmedTerm,
                                                   const TSoftScoreOptions& options)
{
    // Re-prepares only when the text or either option differs from the slot's. valid is cleared
    // before prepare, so a prepare that throws leaves the slot marked stale and the next call
    // prepares again.
    if (!slot.valid || trimmedTerm != slot.text || options.decayColumnWeights != slot.decay
        || options.compareWordByWord != slot.byWords) {
        slot.valid = false;
        // The slot keeps its own copy, since the prepared term's words view it and the caller's
        // view may not live as long.
        slot.text.assign(trimmedTerm);
        slot.decay = options.decayColumnWeights;
        slot.byWords = options.compareWordByWord;
        slot.term->prepare(slot.text, options);
        slot.valid = true;
    }
    return *slot.term;
}

std::int32_t TSoftScoreRedux::scoreAndStore(std::string_view a, std::string_view b, std::string_view details)
{
    std::int32_t pct = 0;
    const std::int32_t result = score(a, b, pct);
    addScore(result, pct, details);
    return result;
}

void TSoftScoreRedux::addScore(std::int32_t score, std::int32_t pctMaxScore, std::string_view details)
{
    // The threshold is checked before the details are copied, so dropped results leave nothing in
    // the arena.
    if (pctMaxScore < minPctMaxScore)
        return;
    // Puts a ranked store back into m_scores first, so the new record lands after every earlier
    // store and the next ranking is made afresh.
    restoreInsertionOrder();
    m_scores.push_back(TScoreRec{score, pctMaxScore, m_details->store(details)});
}

void TSoftScoreRedux::addScore(const TScoreRec& rec)
{
    addScore(rec.score, rec.pctMaxScore, rec.details);
}

// The details are copied into the arena now and stay there even if the record is never stored.
TScoreRec TSoftScoreRedux::holdScore(std::int32_t score, std::int32_t pctMaxScore, std::string_view details)
{
    return {score, pctMaxScore, m_details->store(details)};
}

void TSoftScoreRedux::addHeldScores(std::span<const TScoreRec> held)
{
    restoreInsertionOrder();
    // Growing to at least twice the capacity keeps repeated calls cheap: size 1000, capacity 1000
    // and 300 held reserves max(1300, 2000) = 2000.
    if (m_scores.capacity() - m_scores.size() < held.size())
        m_scores.reserve(std::max(m_scores.size() + held.size(), 2 * m_scores.capacity()));
    // Copied at once into memory backed in one call, not a page fault at a time.
    prefaultForWriting(m_scores.data() + m_scores.size(), held.size() * sizeof(TScoreRec));
    for (const TScoreRec& rec : held)
        if (rec.pctMaxScore >= minPctMaxScore)
            m_scores.push_back(rec);
}

void TSoftScoreRedux::reserveScores(std::size_t count)
{
    restoreInsertionOrder();
    m_scores.reserve(m_scores.size() + count);
}

// The caller shares m_sortedScores and the arena, so its array stays as it is after later stores,
// which then copy instead of moving, and after the scorer is freed.
TDynamicScoreRecArray TSoftScoreRedux::getSortedScoresArray()
{
    rankedScores();
    return {m_sortedScores, m_details};
}

const std::vector<TScoreRec>& TSoftScoreRedux::rankedScores()
{
    if (m_sortedScores)
        return *m_sortedScores;
    // rankScoreRecs gives the order, permuteScoreRecs applies it in place and the vector is moved
    // into m_sortedScores; m_rankOrder keeps each ranked record's store number.
    m_rankOrder = rankScoreRecs(m_scores, m_workers.get());
    permuteScoreRecs(m_scores, m_rankOrder);
    m_sortedScores = std::make_shared<std::vector<TScoreRec>>(std::move(m_scores));
    // A moved-from vector is valid but unspecified; clear makes m_scores certainly empty.
    m_scores.clear();
    return *m_sortedScores;
}

void TSoftScoreRedux::restoreInsertionOrder()
{
    if (!m_sortedScores)
        return;
    // A ranking that a caller still holds stays as it is.
    if (m_sortedScores.use_count() == 1)
        m_scores = std::move(*m_sortedScores);
    else
        m_scores = *m_sortedScores;
    m_sortedScores.reset();
    // Applying the inverse of the rank order puts each record back at its store number.
    permuteScoreRecs(m_scores, inversePermutation(m_rankOrder));
    m_rankOrder.clear();
}

std::size_t TSoftScoreRedux::storedCount() const
{
    // The results sit in exactly one of the two vectors, so the count comes from whichever holds
    // them.
    return m_sortedScores ? m_sortedScores->size() : m_scores.size();
}

const std::vector<std::size_t>& TSoftScoreRedux::rankedStoreNumbers()
{
    rankedScores();
    return m_rankOrder;
}

TDynamicScoreRecArray TSoftScoreRedux::scores() const
{
    if (!m_sortedScores)
        return {std::make_shared<std::vector<TScoreRec>>(m_scores), m_details};
    // Builds an insertion-order copy without undoing the ranking: ranked record k goes to slot
    // m_rankOrder[k], so rank order {2, 0, 1} puts sorted[0] at 2, sorted[1] at 0 and sorted[2] at
    // 1.
    auto inserted = std::make_shared<std::vector<TScoreRec>>(m_sortedScores->size());
    for (std::size_t k = 0; k < m_sortedScores->size(); ++k)
        (*inserted)[m_rankOrder[k]] = (*m_sortedScores)[k];
    return {inserted, m_details};
}

void TSoftScoreRedux::writeScoresToFile(const std::string& fileName)
{
    TFileWriter out(fileName, "TSoftScoreRedux.writeScoresToFile");
    // rankedScores makes the ranking here when a store came after the last one, so after the call
    // the results sit in m_sortedScores.
    writeScoreReport(rankedScores(), out, m_workers.get());
    out.close();
}

std::int32_t TSoftScoreRedux::doScore(std::string_view a, std::string_view b)
{
    // Only the decay option is passed; compareWordByWord has no effect on doScore.
    return m_engines[0]->doScore(TrimView(a), TrimView(b), bDecayColumnWeights);
}

TBatchWorkers* TSoftScoreRedux::batchWorkers()
{
    // Decided once: the hardware count clamped to 1..4 gives the threads, the calling thread
    // included. With 8 hardware threads that is 4, so 3 workers and engines 0 to 3; a count of 0
    // or 1 clamps to 1 and leaves m_workers null, so every batch runs on the calling thread.
    if (!m_workersChecked) {
        m_workersChecked = true;
        const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxBatchThreads);
        if (threads > 1) {
            m_workers = std::make_unique<TBatchWorkers>(threads - 1);
            while (m_engines.size() < threads)
                m_engines.push_back(std::make_unique<TSoftScoreEngine>());
        }
    }
    return m_workers.get();
}

void TSoftScoreRedux::scoreBatch(std::string_view term, std::span<const std::string_view> texts,
                                 std::span<std::int32_t> scores, std::span<std::int32_t> pcts)
{
    scoreBatch(term, texts, scores, pcts, {});
}

void TSoftScoreRedux::scoreBatch(std::string_view term, std::span<const std::string_view> texts,
                                 std::span<std::int32_t> scores, std::span<std::int32_t> pcts,
                                 const std::function<void()>& meanwhile)
{
    const TTermBatch batch{term, scores, pcts};
    scoreBatch({&batch, 1}, texts, meanwhile);
}

void TSoftScoreRedux::scoreBatch(std::span<const TTermBatch> terms, std::span<const std::string_view> texts,
                                 const std::function<void()>& meanwhile)
{
    // All lengths are checked before any output is written, so a mismatch leaves the caller's
    // arrays untouched.
    for (const TTermBatch& batch : terms)
        if (batch.scores.size() != texts.size() || batch.pcts.size() != texts.size())
            throw EBrindleError("TSoftScoreRedux.scoreBatch",
                                "The score and percentage arrays must be as long as the "
                                "text array.");
    if constexpr (traceSoftSearch) {
        // The trace file holds one doScore at a time, so a traced batch runs in order here.
        if (meanwhile)
            meanwhile();
        for (const TTermBatch& batch : terms)
            for (std::size_t k = 0; k < texts.size(); ++k)
                batch.scores[k] = score(batch.term, texts[k], batch.pcts[k]);
        return;
    }
    const TSoftScoreOptions current = options();
    // Slots only grow and stay tied to their position, so a term at the same place in the next
    // batch reuses its preparation.
    while (m_batchTerms.size() < terms.size())
        m_batchTerms.push_back(std::make_unique<TPreparedTermSlot>());
    std::vector<TTermScoring> scorings;
    // Terms are prepared and maxima cached on this thread before any worker starts, as both change
    // the scorer's caches and the block threads only read them.
    for (std::size_t t = 0; t < terms.size(); ++t) {
        const std::string_view trimmedTerm = TrimView(terms[t].term);
        scorings.push_back(
            {&preparedTerm(*m_batchTerms[t], trimmedTerm, current), maximumFor(trimmedTerm, current), terms[t].scores});
    }
    std::vector<TPercentOfMaximum> percents;
    for (const TTermScoring& scoring : scorings)
        percents.emplace_back(scoring.maximum);
    // Each call narrows copies of the scorings to [first, end), so threads write disjoint parts of
    // the caller's arrays and then fill percentages for the same range from the scores just
    // written. minPctMaxScore lets the engine give skipped texts score 0.
    const auto scoreRange = [&](TSoftScoreEngine& engine, std::size_t first, std::size_t end) {
        std::vector<TTermScoring> parts = scorings;
        for (TTermScoring& part : parts)
            part.scores = part.scores.subspan(first, end - first);
        engine.scoreTexts(parts, texts.subspan(first, end - first), current, minPctMaxScore);
        for (std::size_t t = 0; t < scorings.size(); ++t) {
            const TPercentOfMaximum percent = percents[t];
            const std::span<const std::int32_t> scores = terms[t].scores;
            const std::span<std::int32_t> pcts = terms[t].pcts;
            for (std::size_t k = first; k < end; ++k)
                // Most texts of a search score 0, skipped or not: nothing to work out for them.
                pcts[k] = scores[k] == 0 ? 0 : percent(scores[k]);
        }
    };
    // Below kParallelBatchMin texts batchWorkers is never called, so a scorer that only sees small
    // batches starts no threads.
    TBatchWorkers* workers = texts.size() >= kParallelBatchMin ? batchWorkers() : nullptr;
    if (workers == nullptr) {
        if (meanwhile)
            meanwhile();
        // A single-threaded batch checks the cancel token once; meanwhile() runs either way.
        if (!isCancelled())
            scoreRange(*m_engines[0], 0, texts.size());
        return;
    }
    // Blocks are handed out one at a time, so that the calling thread can do meanwhile() first
    // and then take whatever is left, and no thread waits for a slower one's fixed share. They
    // shrink as the batch runs out, so that the threads finish nearly together.
    const std::size_t parts = workers->partCount();
    std::atomic<std::size_t> nextText{0};
    // The compare-exchange retries with the refreshed start when another thread took a block
    // first. With 4 parts, 100000 texts left gives a share of 12500, clamped to 512; 600 left
    // gives 75; 300 left gives 37, raised to 64; end never passes the last text.
    const auto takeBlock = [&](std::size_t& first, std::size_t& end) {
        first = nextText.load(std::memory_order_relaxed);
        do {
            if (first >= texts.size() || isCancelled())
                return false;
            const std::size_t share = (texts.size() - first) / (2 * parts);
            end = first + std::clamp(share, kBatchBlockMin, kBatchBlock);
            end = std::min(end, texts.size());
        } while (!nextText.compare_exchange_weak(first, end, std::memory_order_relaxed));
        return true;
    };
    // meanwhile() is position 0 and the block starting at first is first + 1, so meanwhile's error
    // outranks every block's and block errors rank in text order.
    TEarliestError error;
    workers->run([&](unsigned part) {
        // Part 0 runs meanwhile() before taking blocks; a failing part stops taking blocks while
        // the others go on until they fail or run out.
        if (part == 0 && meanwhile && !error.attempt(0, meanwhile))
            return;
        for (std::size_t first = 0, end = 0; takeBlock(first, end);)
            if (!error.attempt(first + 1, [&] { scoreRange(*m_engines[part], first, end); }))
                return;
    });
    // Raised only after run returns; a cancelled batch with no error simply returns with its
    // remaining texts unscored.
    error.rethrow();
}
} // namespace brindle
