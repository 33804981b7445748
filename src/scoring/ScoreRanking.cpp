// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoring/ScoreRanking.h"

#include <array>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "common/FileIO.h"
#include "common/Prefault.h"
#include "scoring/BatchWorkers.h"

namespace brindle {

namespace {

using TOrder = std::vector<std::size_t>;

// What the quicksort moves: a record's percentage, the only thing it compares, with the
// record's position. Sorting these small pairs instead of positions into the records keeps
// every comparison in the cache; the moves are the same, so the order is too. Positions take
// 32 bits while there are few enough records, halving the memory the sort walks.
template <class Position>
struct TRankKey
{
    std::int32_t pctMaxScore;
    Position position;
};

// Calls job(part) for part 0 on this thread and for part 1 (and further parts the workers
// have) on others at once: the workers' helper threads when there are workers, else a thread
// of its own. Returns false, having called nothing, when there is no second thread to be had.
// The first error of a part is rethrown once every part has ended.
template <class Job>
bool runOnTwoThreads(TBatchWorkers* workers, Job&& job)
{
    if (workers != nullptr && workers->partCount() >= 2) {
        workers->run(job);
        return true;
    }
    if (std::thread::hardware_concurrency() < 2)
        return false;
    std::exception_ptr helperError;
    std::thread helper;
    try {
        helper = std::thread([&] {
            try {
                job(1u);
            } catch (...) {
                helperError = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        return false;
    }
    try {
        job(0u);
    } catch (...) {
        helper.join();
        throw;
    }
    helper.join();
    if (helperError)
        std::rethrow_exception(helperError);
    return true;
}

// One partition of keys[lo..hi] around its middle element, as compareScoreRecs orders the
// records; returns where the two parts that remain to be sorted end and begin: lo..j, i..hi.
template <class Key>
std::pair<std::ptrdiff_t, std::ptrdiff_t> partition(std::vector<Key>& keys, std::ptrdiff_t lo, std::ptrdiff_t hi)
{
    const auto at = [&](std::ptrdiff_t k) -> Key& { return keys[static_cast<std::size_t>(k)]; };
    // compareScoreRecs: below 0 when x ranks first (the larger percentage), above 0 when last.
    const auto compare = [](const Key& x, const Key& y) {
        return x.pctMaxScore < y.pctMaxScore ? 1 : x.pctMaxScore > y.pctMaxScore ? -1 : 0;
    };
    std::ptrdiff_t i = lo;
    std::ptrdiff_t j = hi;
    const Key pivot = at((lo + hi) / 2);
    do {
        while (compare(at(i), pivot) < 0)
            ++i;
        while (compare(at(j), pivot) > 0)
            --j;
        if (i <= j) {
            std::swap(at(i), at(j));
            ++i;
            --j;
        }
    } while (i <= j);
    return {i, j};
}

// Sorts keys[lo..hi]: partitions, sorts the left part with sortLeft(lo, j) and goes on with
// the right part in the same call.
template <class Key, class SortLeft>
void quickSortLoop(std::vector<Key>& keys, std::ptrdiff_t lo, std::ptrdiff_t hi, SortLeft&& sortLeft)
{
    std::ptrdiff_t i = 0;
    do {
        const auto [begin, end] = partition(keys, lo, hi);
        i = begin;
        if (lo < end)
            sortLeft(lo, end);
        lo = i;
    } while (i < hi);
}

// The same, recursing into the left part.
template <class Key>
void quickSort(std::vector<Key>& keys, std::ptrdiff_t lo, std::ptrdiff_t hi)
{
    quickSortLoop(keys, lo, hi, [&keys](std::ptrdiff_t left, std::ptrdiff_t right) { quickSort(keys, left, right); });
}

// Ranges of keys still to be sorted, shared by the threads that sort them. The ranges share no
// element and each is sorted by the same partitions as in a sort on one thread, so the order
// comes out the same whichever thread sorts which range.
template <class Key>
class TSharedQuickSort
{
public:
    // Long left parts are left to whichever thread is free, short ones sorted at once.
    static constexpr std::ptrdiff_t kLongRange = 16384;

    TSharedQuickSort(std::vector<Key>& keys)
        : m_keys(keys)
    {
        m_pending.push_back({0, static_cast<std::ptrdiff_t>(keys.size()) - 1});
    }

    // Sorts ranges until none is left and no thread is at work on one.
    void work()
    {
        for (std::pair<std::ptrdiff_t, std::ptrdiff_t> range; take(range);) {
            quickSortLoop(m_keys, range.first, range.second, [this](std::ptrdiff_t lo, std::ptrdiff_t hi) {
                if (hi - lo >= kLongRange)
                    leave(lo, hi);
                else
                    quickSort(m_keys, lo, hi);
            });
            std::lock_guard lock(m_mutex);
            if (--m_busy == 0 && m_pending.empty()) {
                m_changes.fetch_add(1, std::memory_order_release);
                m_changed.notify_all();
            }
        }
    }

private:
    bool take(std::pair<std::ptrdiff_t, std::ptrdiff_t>& range)
    {
        std::unique_lock lock(m_mutex);
        if (m_pending.empty() && m_busy != 0) {
            const unsigned seen = m_changes.load(std::memory_order_relaxed);
            lock.unlock();
            spinBriefly([&] { return m_changes.load(std::memory_order_acquire) != seen; });
            lock.lock();
        }
        m_changed.wait(lock, [this] { return !m_pending.empty() || m_busy == 0; });
        if (m_pending.empty())
            return false;
        range = m_pending.back();
        m_pending.pop_back();
        ++m_busy;
        return true;
    }

    void leave(std::ptrdiff_t lo, std::ptrdiff_t hi)
    {
        std::lock_guard lock(m_mutex);
        m_pending.push_back({lo, hi});
        m_changes.fetch_add(1, std::memory_order_release);
        m_changed.notify_one();
    }

    std::vector<Key>& m_keys;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> m_pending;
    unsigned m_busy = 0;
    std::atomic<unsigned> m_changes{0}; // counts the pushes, and the ends of all work, for spinning
};

// Sorts all the keys; a long list on two threads or more.
template <class Key>
void quickSortAll(std::vector<Key>& keys, TBatchWorkers* workers)
{
    if (keys.empty())
        return;
    if (static_cast<std::ptrdiff_t>(keys.size()) >= TSharedQuickSort<Key>::kLongRange) {
        TSharedQuickSort<Key> sort(keys);
        if (runOnTwoThreads(workers, [&sort](unsigned) { sort.work(); }))
            return;
    }
    quickSort(keys, 0, static_cast<std::ptrdiff_t>(keys.size()) - 1);
}

template <class Position>
TOrder rankWithKeys(const std::vector<TScoreRec>& records, TBatchWorkers* workers)
{
    std::vector<TRankKey<Position>> keys(records.size());
    for (std::size_t k = 0; k < records.size(); ++k)
        keys[k] = {records[k].pctMaxScore, static_cast<Position>(k)};
    quickSortAll(keys, workers);
    TOrder order(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k)
        order[k] = keys[k].position;
    return order;
}

// Writers of the parts of a report line into a buffer of fixed size, each returning the end.
char* putText(char* at, std::string_view text)
{
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

char* putNumber(char* at, std::int64_t value)
{
    return std::to_chars(at, at + 24, value).ptr;
}

// A number right-aligned in a field of width characters, as printf's "%5d" writes it.
char* putPadded(char* at, std::size_t value, std::size_t width)
{
    char digits[24];
    const auto length = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    if (length < width) {
        std::memset(at, ' ', width - length);
        at += width - length;
    }
    return putText(at, {digits, length});
}

// The report is formatted into blocks of this many bytes, each handed over whole.
constexpr std::size_t kHandOver = 128 * 1024;
// Details longer than this are not copied into a block: the block's writer writes them.
constexpr std::size_t kLongestInlineDetails = 4096;
constexpr std::size_t kLongestHead = 96;
constexpr std::size_t kBlockCapacity = kHandOver + kLongestHead + kLongestInlineDetails + 64;

// A stretch of the report: formatted bytes, then the details of a line too long to copy (empty
// in most blocks), which lie in the records' own memory.
struct TReportBlock
{
    std::unique_ptr<char[]> bytes = std::make_unique_for_overwrite<char[]>(kBlockCapacity);
    std::size_t size = 0;
    std::string_view longDetails;
};

// The equivalent of "[%5d] - Score(%d), PctMaxScore(%d), Details: %s" per line, without a
// printf call per line: a report can hold hundreds of thousands of lines. Fills the block that
// nextBlock() gives and hands it to handOver(block, last) once it holds kHandOver bytes, before
// details too long to copy, and at the end (last true).
template <class NextBlock, class HandOver>
void formatScoreReport(const std::vector<TScoreRec>& ranked, NextBlock&& nextBlock, HandOver&& handOver)
{
    TReportBlock* block = &nextBlock();
    char* at = block->bytes.get();
    const auto pass = [&](std::string_view longDetails, bool last) {
        block->size = static_cast<std::size_t>(at - block->bytes.get());
        block->longDetails = longDetails;
        handOver(*block, last);
        if (!last) {
            block = &nextBlock();
            at = block->bytes.get();
        }
    };
    at = putText(at, "Soft Score Redux report file\r\n\r\n");
    // The details lie in storing order, the lines come in ranked order: each line's details
    // are asked for a few lines ahead, so that the memory is not waited for line by line.
    constexpr std::size_t kAhead = 16;
    for (std::size_t k = 0; k < ranked.size(); ++k) {
        if (k + kAhead < ranked.size())
            __builtin_prefetch(ranked[k + kAhead].details.data());
        const TScoreRec& rec = ranked[k];
        at = putText(at, "[");
        at = putPadded(at, k, 5);
        at = putText(at, "] - Score(");
        at = putNumber(at, rec.score);
        at = putText(at, "), PctMaxScore(");
        at = putNumber(at, rec.pctMaxScore);
        at = putText(at, "), Details: ");
        if (rec.details.size() > kLongestInlineDetails)
            pass(rec.details, false);
        else
            at = putText(at, rec.details);
        at = putText(at, "\r\n");
        if (static_cast<std::size_t>(at - block->bytes.get()) >= kHandOver)
            pass({}, false);
    }
    at = putText(at, "\r\n--- END REPORT ---\r\n");
    pass({}, true);
}

void writeBlock(const TReportBlock& block, TFileWriter& out)
{
    out.write({block.bytes.get(), block.size});
    out.write(block.longDetails);
}

// Unwinds the formatting thread once the writing has failed.
struct TReportAbandoned
{
};

// Blocks passed from the thread that formats them to the thread that writes them, through a
// ring of a few, each empty (the formatter's to fill) or full (the writer's to write).
class TReportRing
{
public:
    TReportBlock& nextEmpty()
    {
        TSlot& slot = m_slots[m_filled % kSlots];
        for (std::uint32_t state; (state = slot.state.load(std::memory_order_acquire)) != kEmpty;) {
            if (m_abandoned.load(std::memory_order_acquire))
                throw TReportAbandoned{};
            if (!spinBriefly([&] { return slot.state.load(std::memory_order_acquire) != state; }))
                slot.state.wait(state, std::memory_order_acquire);
        }
        if (m_abandoned.load(std::memory_order_acquire))
            throw TReportAbandoned{};
        return slot.block;
    }

    void handOver(bool last)
    {
        TSlot& slot = m_slots[m_filled++ % kSlots];
        slot.state.store(last ? kLast : kFull, std::memory_order_release);
        slot.state.notify_one();
    }

    // Writes the blocks in turn until the last; the formatter is abandoned if a write fails.
    void writeAll(TFileWriter& out)
    {
        try {
            for (std::size_t written = 0;; ++written) {
                TSlot& slot = m_slots[written % kSlots];
                std::uint32_t state;
                while ((state = slot.state.load(std::memory_order_acquire)) == kEmpty)
                    if (!spinBriefly([&] { return slot.state.load(std::memory_order_acquire) != kEmpty; }))
                        slot.state.wait(kEmpty, std::memory_order_acquire);
                writeBlock(slot.block, out);
                slot.state.store(kEmpty, std::memory_order_release);
                slot.state.notify_one();
                if (state == kLast)
                    return;
            }
        } catch (...) {
            m_abandoned.store(true, std::memory_order_release);
            for (TSlot& slot : m_slots) {
                slot.state.store(kEmpty, std::memory_order_release);
                slot.state.notify_one();
            }
            throw;
        }
    }

private:
    static constexpr std::size_t kSlots = 3;
    static constexpr std::uint32_t kEmpty = 0;
    static constexpr std::uint32_t kFull = 1;
    static constexpr std::uint32_t kLast = 2;

    struct TSlot
    {
        TReportBlock block;
        std::atomic<std::uint32_t> state{kEmpty};
    };

    std::array<TSlot, kSlots> m_slots;
    std::size_t m_filled = 0; // the formatter's count of blocks handed over
    std::atomic<bool> m_abandoned{false};
};

// Formats on another thread while the calling thread writes; false, with nothing written, when
// there is no thread to spare.
bool writeScoreReportOnTwoThreads(const std::vector<TScoreRec>& ranked, TFileWriter& out, TBatchWorkers* workers)
{
    TReportRing ring;
    return runOnTwoThreads(workers, [&](unsigned part) {
        if (part == 0) {
            ring.writeAll(out);
        } else if (part == 1) {
            try {
                formatScoreReport(
                    ranked, [&]() -> TReportBlock& { return ring.nextEmpty(); },
                    [&](TReportBlock&, bool last) { ring.handOver(last); });
            } catch (const TReportAbandoned&) {
                // The writer has failed and reports why.
            }
        }
    });
}

} // namespace

int compareScoreRecs(const TScoreRec& x, const TScoreRec& y)
{
    if (x.pctMaxScore < y.pctMaxScore)
        return 1;
    if (x.pctMaxScore > y.pctMaxScore)
        return -1;
    return 0;
}

std::vector<std::size_t> rankScoreRecs(const std::vector<TScoreRec>& records, TBatchWorkers* workers)
{
    if (records.size() <= std::numeric_limits<std::uint32_t>::max())
        return rankWithKeys<std::uint32_t>(records, workers);
    return rankWithKeys<std::size_t>(records, workers);
}

void permuteScoreRecs(std::vector<TScoreRec>& records, const std::vector<std::size_t>& order)
{
    // Gathered into a new array, written from start to end: reading the records in ranked
    // order is random, but every write follows the last.
    std::vector<TScoreRec> permuted;
    permuted.reserve(records.size());
    prefaultForWriting(permuted.data(), records.size() * sizeof(TScoreRec));
    for (const std::size_t from : order)
        permuted.push_back(records[from]);
    records.swap(permuted);
}

std::vector<std::size_t> inversePermutation(const std::vector<std::size_t>& order)
{
    std::vector<std::size_t> inverse(order.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        inverse[order[k]] = k;
    return inverse;
}

void writeScoreReport(const std::vector<TScoreRec>& ranked, TFileWriter& out, TBatchWorkers* workers)
{
    // A long report is formatted on a helper thread, a block at a time, while this thread writes
    // the blocks before; a short one, or one without a thread to spare, here between writes.
    constexpr std::size_t kTwoThreadsMin = 8192;
    if (ranked.size() >= kTwoThreadsMin && writeScoreReportOnTwoThreads(ranked, out, workers))
        return;
    TReportBlock block;
    formatScoreReport(
        ranked, [&]() -> TReportBlock& { return block; },
        [&](const TReportBlock& full, bool) { writeBlock(full, out); });
}

} // namespace brindle
