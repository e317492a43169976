#include "LimitedChild.h"

#include <gtest/gtest.h>

#include "ChildTestMain.h"
#include "Sanitizer.h"
#include "ScriptChild.h"

namespace {

using namespace std::chrono_literals;

// A child that takes memory without end is stopped at its limit, whether the system enforces
// it (POSIX, Windows) or the parent does (where a Job object's limit does not hold).
TEST(LimitedChild, AChildThatTakesMemoryIsEndedAtItsLimit) {
    if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer's build sets no address-space limit";

    const ChildOutcome outcome = RunSelfAsChild(kAllocatingChild, "", ChildLimits{20s, std::size_t(256) << 20}, 64);

    EXPECT_EQ(outcome.output, "") << "it took 2 GiB";
    EXPECT_FALSE(outcome.end == ChildOutcome::End::Exited && outcome.exitCode == 0);
    EXPECT_NE(outcome.end, ChildOutcome::End::TimedOut) << "ended by its memory, not by the deadline";
}

// The scripts' child has the engine's whole stack, on its first thread where the system lets
// that stack grow so far, on a thread of its own where not.
TEST(LimitedChild, AChildHasTheEnginesWholeStack) {
    const ChildOutcome outcome =
        RunSelfAsChild(kDeepStackChild, "", ChildLimits{60s, std::size_t(1) << 30, kScriptStack}, 64);

    EXPECT_EQ(outcome.end, ChildOutcome::End::Exited);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.output, "deep");
}

}  // namespace
