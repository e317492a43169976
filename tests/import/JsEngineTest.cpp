#include "JsEngine.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include "ChildProcess.h"
#endif

namespace {

using namespace std::chrono_literals;

TEST(JsEngine, CompileRunsNothing) {
    JsHeap heap;

    EXPECT_EQ(heap.Compile("var ran = 1; throw new Error('ran');"), std::nullopt);

    EXPECT_EQ(heap.EvaluateList("[typeof ran]"), JsList(std::vector<JsValue>{{JsValue::Type::String, "undefined"}}));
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

    EXPECT_EQ(heap.EvaluateList("[ZAV_Pet_Top]"), JsList(std::vector<JsValue>{{JsValue::Type::Number, "60"}}));
}

TEST(JsEngine, ThrowIsReported) {
    JsHeap heap;

    const std::optional<JsFailure> failure = heap.Evaluate("throw new TypeError('bad');");

    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, JsFailure::Kind::Thrown);
    EXPECT_NE(failure->message.find("bad"), std::string::npos) << failure->message;
}

// A list is read element by element, each as what it is; objects are told apart by identity
// with the leading elements only.
TEST(JsEngine, ListElementsAreReadAsTheyAre) {
    JsHeap heap;
    using T = JsValue::Type;

    const JsList list = heap.EvaluateList(
        "var m = {}, f = function () {}; [m, f, undefined, null, true, 1e30, 'ぴよ', Symbol('x'), m, f, {}, m];", 2);

    const std::vector<JsValue> expected = {{T::Object, "", -1},  {T::Function, "", -1}, {T::Undefined, ""},
                                           {T::Null, ""},        {T::Boolean, "true"},  {T::Number, "1e+30"},
                                           {T::String, "ぴよ"},  {T::Symbol, ""},       {T::Object, "", 0},
                                           {T::Function, "", 1}, {T::Object, "", -1},   {T::Object, "", 0}};
    EXPECT_EQ(list, JsList(expected));
}

// Reading an element can run script code (an accessor, an element of Array.prototype); what it
// throws and how long it runs are the run's, never the end of the program.
TEST(JsEngine, ReadingAListRunsUnderTheRunsRules) {
    struct Case {
        const char* source;
        JsFailure::Kind kind;
    };
    const Case cases[] = {
        {"var a = []; Object.defineProperty(a, '0', {get: function () { throw 1; }}); a;", JsFailure::Kind::Thrown},
        {"Object.defineProperty(Array.prototype, '1', {get: function () { for (;;) {} }}); [0, , 2];",
         JsFailure::Kind::Timeout},
    };
    for (const Case& c : cases) {
        JsHeap heap(300ms);
        const JsList list = heap.EvaluateList(c.source);
        const JsFailure* failure = std::get_if<JsFailure>(&list);
        ASSERT_NE(failure, nullptr) << c.source;
        EXPECT_EQ(failure->kind, c.kind) << c.source << ": " << failure->message;
    }
}

TEST(JsEngine, EndlessLoopStopsAtTheDeadline) {
    JsHeap heap(100ms);

    const std::optional<JsFailure> failure = heap.Evaluate("for (;;) {}");

    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, JsFailure::Kind::Timeout);
    const std::optional<JsFailure> again = heap.Evaluate("for (;;) {}");
    ASSERT_TRUE(again) << "the runs of a heap share its deadline";
    EXPECT_EQ(again->kind, JsFailure::Kind::Timeout);
}

#ifndef _WIN32
// Script code can also run outside a run: a finalizer when its object goes (a run's value
// dropped once the run is over, or a global when the heap is destroyed), and the toString of a
// thrown value when the failure is worded. An endless one stops there too instead of hanging
// whoever holds the heap.
struct OutsideRunCase {
    const char* name;
    const char* source;
    bool fails;
};

void PrintTo(const OutsideRunCase& c, std::ostream* out) { *out << c.name; }

class OutsideARun : public ::testing::TestWithParam<OutsideRunCase> {};

TEST_P(OutsideARun, EndlessCodeStops) {
    const OutsideRunCase c = GetParam();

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
                       "(function () { var o = {}; Duktape.fin(o, function () { for (;;) {} }); return o; })();",
                       false},
        OutsideRunCase{"FinalizerAtHeapEnd", "var kept = {}; Duktape.fin(kept, function () { for (;;) {} });", false},
        OutsideRunCase{"ToStringOfWhatWasThrown", "throw { toString: function () { for (;;) {} } };", true}),
    [](const ::testing::TestParamInfo<OutsideRunCase>& info) { return std::string(info.param.name); });
#endif

TEST(JsEngine, MemoryRunsOutAtItsLimit) {
    JsHeap heap(2000ms, std::size_t(8) << 20);

    const std::optional<JsFailure> failure = heap.Evaluate("var s = 'x'; for (;;) s += s;");

    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, JsFailure::Kind::OutOfMemory) << failure->message;
    EXPECT_EQ(heap.Evaluate("var after = [1, 2, 3].join();"), std::nullopt) << "the heap is usable afterwards";
}

TEST(JsEngine, NoHostFunctions) {
    JsHeap heap;

    const JsList kinds = heap.EvaluateList(
        "[[typeof print, typeof alert, typeof require, typeof process,"
        " typeof Duktape.modSearch].join(',')]");

    EXPECT_EQ(
        kinds,
        JsList(std::vector<JsValue>{{JsValue::Type::String, "undefined,undefined,undefined,undefined,undefined"}}));
}

}  // namespace
