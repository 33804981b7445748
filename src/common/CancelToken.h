// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>

namespace brindle {

// Asks a piece of work running on another thread to stop. Whoever started the work raises it;
// the work looks at it where stopping leaves nothing half done, and a result of work that was
// asked to stop is thrown away by whoever receives it.
class TCancelToken
{
public:
    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_cancelled{false};
};

} // namespace brindle
