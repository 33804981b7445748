// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "RaisedMessage.h"
#include "common/BrindleError.h"
#include "scoring/BatchWorkers.h"

namespace brindle {
namespace {

// Three workers report four parts; the counters are atomic because parts can run on different
// threads, and 50 rounds reuse the same workers.
TEST(BatchWorkers, RunsEveryPartOncePerRun)
{
    TBatchWorkers workers(3);
    ASSERT_EQ(workers.partCount(), 4u);
    std::vector<std::atomic<int>> calls(4);
    for (int round = 0; round < 50; ++round)
        workers.run([&](unsigned part) { ++calls[part]; });
    for (const std::atomic<int>& count : calls)
        EXPECT_EQ(count.load(), 50);
}

// Two workers give three parts, as the final check of 3 calls shows.
TEST(BatchWorkers, ErrorOfTheLowestFailingPartReachesTheCaller)
{
    TBatchWorkers workers(2);
    std::atomic<int> finished{0};
    const auto failFrom = [&](unsigned firstFailing) {
        // firstFailing is captured by value because the outer lambda's parameter ends when it
        // returns. For example, with firstFailing 1, parts 1 and 2 throw, "part 1" must reach the
        // caller, and part 0 still finishes, so finished is 1.
        return [&, firstFailing](unsigned part) {
            if (part >= firstFailing)
                throw EBrindleError("part " + std::to_string(part));
            ++finished;
        };
    };
    for (const unsigned firstFailing : {2u, 1u, 0u}) {
        finished = 0;
        EXPECT_EQ(raisedMessage([&] { workers.run(failFrom(firstFailing)); }), "part " + std::to_string(firstFailing));
        EXPECT_EQ(finished.load(), static_cast<int>(firstFailing)); // the others still ran to the end
    }
    // The helpers are still there after failures.
    std::atomic<int> calls{0};
    // After three runs that failed, every part still runs once.
    workers.run([&](unsigned) { ++calls; });
    EXPECT_EQ(calls.load(), 3);
}

} // namespace
} // namespace brindle
