// SPDX-License-Identifier: GPL-3.0-or-later
#include "scoring/BatchWorkers.h"

#include <algorithm>

namespace brindle {

// m_errors holds one slot per part, with index 0 for the caller's own part, so helper part numbers
// start at 1 and index it directly.
TBatchWorkers::TBatchWorkers(unsigned helperCount)
    : m_errors(helperCount + 1)
{
    m_helpers.reserve(helperCount);
    for (unsigned part = 1; part <= helperCount; ++part)
        m_helpers.emplace_back([this, part] { helperLoop(part); });
}

TBatchWorkers::~TBatchWorkers()
{
    {
        std::lock_guard lock(m_mutex);
        // This is set under the mutex so that no helper can test its wait predicate between this
        // store and the notify and then sleep through the notify.
        m_stopping = true;
        m_posted.fetch_add(1, std::memory_order_release); // ends the helpers' spinning
    }
    m_start.notify_all();
    for (std::thread& helper : m_helpers)
        helper.join();
}

void TBatchWorkers::run(const std::function<void(unsigned)>& job)
{
    {
        std::lock_guard lock(m_mutex);
        m_job = &job;
        // Only helpers are counted here, not the caller's part 0, so with no helpers the wait for
        // m_running to reach zero ends at once.
        m_running = static_cast<unsigned>(m_helpers.size());
        m_stillRunning.store(m_running, std::memory_order_release);
        std::fill(m_errors.begin(), m_errors.end(), nullptr);
        ++m_round;
        m_posted.store(m_round, std::memory_order_release);
    }
    m_start.notify_all();

    std::exception_ptr ownError;
    try {
        job(0);
    } catch (...) {
        ownError = std::current_exception();
    }

    // The helpers work on the caller's data, so even a failed part waits for all of them.
    spinBriefly([this] { return m_stillRunning.load(std::memory_order_acquire) == 0; });
    std::unique_lock lock(m_mutex);
    // The spin only shortens the usual wait. This wait under the mutex is what makes sure every
    // helper has stored its error and finished with the job before m_job is cleared and the
    // caller's job goes out of scope.
    m_finished.wait(lock, [this] { return m_running == 0; });
    m_job = nullptr;
    if (ownError)
        std::rethrow_exception(ownError);
    for (const std::exception_ptr& error : m_errors)
        if (error)
            std::rethrow_exception(error);
}

void TBatchWorkers::helperLoop(unsigned part)
{
    std::uint64_t seenRound = 0;
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (!m_stopping && m_round == seenRound) {
            lock.unlock();
            spinBriefly([&] { return m_posted.load(std::memory_order_acquire) != seenRound; });
            lock.lock();
        }
        m_start.wait(lock, [&] { return m_stopping || m_round != seenRound; });
        if (m_stopping)
            return;
        seenRound = m_round;
        // The job is read under the mutex and then run unlocked so that helpers work in parallel.
        // It stays valid because run does not return before m_running reaches zero.
        const std::function<void(unsigned)>& job = *m_job;
        lock.unlock();
        std::exception_ptr error;
        try {
            job(part);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        m_errors[part] = error;
        // The store is made before the decrement, from the same value, so the spinning caller sees
        // 0 exactly when this is the last helper of the round.
        m_stillRunning.store(m_running - 1, std::memory_order_release);
        if (--m_running == 0)
            m_finished.notify_one();
    }
}

} // namespace brindle
