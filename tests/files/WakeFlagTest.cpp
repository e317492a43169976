#include "WakeFlag.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(WakeFlag, AWaitEndsAtItsDeadlineWhenNothingRaisesTheFlag) {
    WakeFlag flag;
    const auto start = Clock::now();

    EXPECT_FALSE(flag.WaitUntil(start + 30ms, 10ms));

    EXPECT_GE(Clock::now() - start, 30ms);
    EXPECT_FALSE(flag.Raised());
}

// Raised before the wait, while the waiter looks for it, or while it sleeps: the waiter sees it
// and what was written before it.
TEST(WakeFlag, AWaiterSeesTheFlagAndWhatWasWrittenBeforeIt) {
    for (const auto lookFor : {0us, 200us, 5000us}) {
        for (const auto raiseAfter : {0ms, 1ms, 20ms}) {
            WakeFlag flag;
            int written = 0;
            std::thread raiser([&] {
                std::this_thread::sleep_for(raiseAfter);
                written = 42;
                flag.Raise();
            });

            const bool raised = flag.WaitUntil(Clock::now() + 60s, lookFor);

            EXPECT_TRUE(raised) << lookFor.count() << " us, " << raiseAfter.count() << " ms";
            EXPECT_EQ(written, 42);
            raiser.join();
        }
    }
}

// Take lowers the flag, so that each Raise hands over one job: raised before, or while Take
// looks for it or sleeps.
TEST(WakeFlag, TakeWaitsForTheFlagAndLowersIt) {
    WakeFlag flag;
    flag.Raise();
    flag.Take();
    EXPECT_FALSE(flag.Raised());

    for (const auto lookFor : {0us, 200us}) {
        std::thread raiser([&] {
            std::this_thread::sleep_for(20ms);
            flag.Raise();
        });
        flag.Take(lookFor);
        raiser.join();
        EXPECT_FALSE(flag.Raised()) << lookFor.count() << " us";
        EXPECT_FALSE(flag.WaitUntil(Clock::now()));
    }
}

}  // namespace
