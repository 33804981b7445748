// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace brindle {

// One thread that does the work given to it, one piece after another, in the order given. The
// window's searches score here, so that an older search's report is always written before a
// newer one's. A piece of work must not raise: it hands its errors back itself.
class TSearchWorker
{
public:
    TSearchWorker();
    // Waits for the work under way and drops the work not yet begun.
    ~TSearchWorker();

    TSearchWorker(const TSearchWorker&) = delete;
    TSearchWorker& operator=(const TSearchWorker&) = delete;

    void post(std::function<void()> work);

    // Ends the thread as the destructor does; later work is dropped.
    void stop();

private:
    void loop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_work;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace brindle
