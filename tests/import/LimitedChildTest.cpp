#include "LimitedChild.h"

#include <gtest/gtest.h>

#include "ChildTestMain.h"

namespace {

using namespace std::chrono_literals;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// A child that takes memory without end is stopped at its limit, whether the system enforces
// it (POSIX, Windows) or the parent does (where a Job object's limit does not hold).
TEST(LimitedChild, AChildThatTakesMemoryIsEndedAtItsLimit) {
    if (kSanitized) GTEST_SKIP() << "the address sanitizer's build sets no address-space limit";

    const ChildOutcome outcome = RunSelfAsChild(kAllocatingChild, "", ChildLimits{20s, std::size_t(256) << 20}, 64);

    EXPECT_EQ(outcome.output, "") << "it took 2 GiB";
    EXPECT_FALSE(outcome.end == ChildOutcome::End::Exited && outcome.exitCode == 0);
    EXPECT_NE(outcome.end, ChildOutcome::End::TimedOut) << "ended by its memory, not by the deadline";
}

}  // namespace
