// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace brindle {

// Waits up to 200 microseconds for pred() to hold without giving up the processor, and answers
// pred(): threads that hand work to each other back to back wait so before they sleep, since on
// a virtual machine a thread that sleeps, on a processor that halts, can take from tens of
// microseconds to a scheduler slice to wake.
template <class Pred>
bool spinBriefly(Pred&& pred)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
    for (unsigned k = 0;; ++k) {
        if (pred())
            return true;
        // The clock is read now and then, not at every turn.
        if (k % 64 == 63 && std::chrono::steady_clock::now() >= until)
            return false;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
}

// Runs the parts of one job at the same time: part 0 on the calling thread, the others on
// helper threads that live as long as this object, so that a batch of a few thousand texts
// does not pay for starting threads.
class TBatchWorkers
{
public:
    explicit TBatchWorkers(unsigned helperCount);
    ~TBatchWorkers();

    TBatchWorkers(const TBatchWorkers&) = delete;
    TBatchWorkers& operator=(const TBatchWorkers&) = delete;

    unsigned partCount() const { return static_cast<unsigned>(m_helpers.size()) + 1; }

    // Calls job(part) for every part from 0 to partCount() - 1 and returns once all have ended.
    // When parts fail, the error of the lowest failing part is rethrown, which is the error a
    // sequential run over the parts in order would have met first.
    void run(const std::function<void(unsigned)>& job);

private:
    void helperLoop(unsigned part);

    std::mutex m_mutex;
    std::condition_variable m_start;
    std::condition_variable m_finished;
    const std::function<void(unsigned)>* m_job = nullptr;
    std::uint64_t m_round = 0;
    unsigned m_running = 0;
    // m_round and m_running as last set under the mutex, for spinBriefly to watch without it.
    std::atomic<std::uint64_t> m_posted{0};
    std::atomic<unsigned> m_stillRunning{0};
    bool m_stopping = false;
    std::vector<std::exception_ptr> m_errors;
    std::vector<std::thread> m_helpers;
};

} // namespace brindle
