/*
 * Exercises JsHeap, a Duktape heap that compiles or evaluates script text under a time budget and
 * a memory limit. Both calls return nullopt on success and otherwise a JsFailure whose kind tells
 * syntax error, thrown value, time-out and memory exhaustion apart. Each test makes its own heap,
 * so no globals pass between tests; where a global matters, it is read through Context() with
 * Duktape's stack calls.
 */
#include "JsEngine.h"

#include <gtest/gtest.h>

#include "duktape.h"

#ifndef _WIN32
#include "ChildProcess.h"
#endif

namespace {

using namespace std::chrono_literals;

TEST(JsEngine, CompileRunsNothing) {
    JsHeap heap;

    // The source parses but would throw if it ran, so nullopt shows that it was compiled and not
    // executed.
    EXPECT_EQ(heap.Compile("var ran = 1; throw new Error('ran');"), std::nullopt);

    // Holds both when the global does not exist and when it exists without a value; an executed
    // script would have left the number 1.
    EXPECT_FALSE(duk_get_global_string(heap.Context(), "ran") && duk_is_number(heap.Context(), -1));
}

TEST(JsEngine, SyntaxErrorNamesTheEngineReason) {
    JsHeap heap;

    const std::optional<JsFailure> failure = heap.Compile("var a = \"x\"y\";");

    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, JsFailure::Kind::Syntax);
    EXPECT_NE(failure->message.find("SyntaxError"), std::string::npos) << failure->message;
}

TEST(JsEngine, EvaluateKeepsGlobals) {
    JsHeap heap;

    ASSERT_EQ(heap.Evaluate("var ZAV_Pet_Top = 60;"), std::nullopt);

    ASSERT_TRUE(duk_get_global_string(heap.Context(), "ZAV_Pet_Top"));
    EXPECT_EQ(duk_get_int(heap.Context(), -1), 60);
}

TEST(JsEngine, ThrowIsReported) {
    JsHeap heap;

    const std::optional<JsFailure> failure = heap.Evaluate("throw new TypeError('bad');");

    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, JsFailure::Kind::Thrown);
    EXPECT_NE(failure->message.find("bad"), std::string::npos) << failure->message;
}

TEST(JsEngine, EndlessLoopStopsAtItsBudget) {
    JsHeap heap(100ms);

    const std::optional<JsFailure> failure = heap.Evaluate("for (;;) {}");

    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, JsFailure::Kind::Timeout);
    // The spent budget of the first run must not carry over to the next one.
    EXPECT_EQ(heap.Evaluate("var after = 1;"), std::nullopt) << "the heap is usable after a time-out";
}

#ifndef _WIN32
// Script code can also run outside a run: a finalizer when its object goes (a run's value
// dropped once the run is over, or a global when the heap is destroyed), and the toString of a
// thrown value when the failure is worded. An endless one stops there too instead of hanging
// whoever holds the heap.
struct OutsideRunCase {
    const char* name;
    const char* source;
    // Whether Evaluate itself reports a failure. The finalizer cases are false because their
    // script ends normally and the endless code starts afterwards.
    bool fails;
};

void PrintTo(const OutsideRunCase& c, std::ostream* out) { *out << c.name; }

class OutsideARun : public ::testing::TestWithParam<OutsideRunCase> {};

TEST_P(OutsideARun, EndlessCodeStops) {
    const OutsideRunCase c = GetParam();

    // A hang cannot be broken off from within the same process, so a child runs the case for at
    // most 5 s. The heap lives inside the lambda, which puts its destruction, and with it the
    // finalizer of the kept global, under that limit too.
    const std::optional<int> result = RunInChild(
        [&c] {
            JsHeap heap(100ms);
            return heap.Evaluate(c.source) ? 1 : 0;
        },
        5s);

    EXPECT_EQ(result, std::optional<int>(c.fails ? 1 : 0)) << "nullopt: the heap hung";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutsideARun,
    ::testing::Values(
        OutsideRunCase{"FinalizerOfTheRunsValue",
                       "(function () { var o = {}; Duktape.fin(o, function () { for (;;) {} }); return o; })();", false},
        OutsideRunCase{"FinalizerAtHeapEnd", "var kept = {}; Duktape.fin(kept, function () { for (;;) {} });", false},
        OutsideRunCase{"ToStringOfWhatWasThrown", "throw { toString: function () { for (;;) {} } };", true}),
    [](const ::testing::TestParamInfo<OutsideRunCase>& info) { return std::string(info.param.name); });
#endif

TEST(JsEngine, MemoryRunsOutAtItsLimit) {
    JsHeap heap(2000ms, std::size_t(8) << 20);

    // The string doubles on each pass, so 23 passes reach 8,388,608 characters, the whole 8 MiB
    // limit. That comes long before the 2 s budget could turn the failure into a time-out.
    const std::optional<JsFailure> failure = heap.Evaluate("var s = 'x'; for (;;) s += s;");

    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, JsFailure::Kind::OutOfMemory) << failure->message;
    EXPECT_EQ(heap.Evaluate("var after = [1, 2, 3].join();"), std::nullopt) << "the heap is usable afterwards";
}

TEST(JsEngine, NoHostFunctions) {
    JsHeap heap;

    // typeof yields "undefined" for an undeclared name instead of throwing, so one script can ask
    // for all five.
    ASSERT_EQ(heap.Evaluate("var kinds = [typeof print, typeof alert, typeof require, typeof process,"
                            " typeof Duktape.modSearch].join(',');"),
              std::nullopt);

    ASSERT_TRUE(duk_get_global_string(heap.Context(), "kinds"));
    EXPECT_STREQ(duk_get_string(heap.Context(), -1), "undefined,undefined,undefined,undefined,undefined");
}

}  // namespace
