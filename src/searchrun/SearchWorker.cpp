// SPDX-License-Identifier: GPL-3.0-or-later
#include "searchrun/SearchWorker.h"

#include <utility>

namespace brindle {

// The thread starts in the initializer; m_thread is declared last, so the mutex, condition
// variable, queue and flag already exist when loop begins.
TSearchWorker::TSearchWorker()
    : m_thread([this] { loop(); })
{
}

TSearchWorker::~TSearchWorker()
{
    stop();
}

void TSearchWorker::post(std::function<void()> work)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_work.push_back(std::move(work));
    }
    m_wake.notify_one();
}

void TSearchWorker::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        // Work not yet begun is dropped here; work already running finishes, since join waits for
        // it.
        m_work.clear();
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void TSearchWorker::loop()
{
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_work.empty(); });
            // Stopping wins over queued work, so nothing new starts after stop.
            if (m_stopping)
                return;
            work = std::move(m_work.front());
            m_work.pop_front();
        }
        // Runs outside the lock, so post can queue more meanwhile.
        work();
    }
}

} // namespace brindle
