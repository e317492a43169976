/*
 * Drives ChangeTimes through Set, Multiply, Total and Clear on lists of time texts and checks
 * which rows change, which are left alone and when the whole change is refused. The change carries
 * pairs of row index and new time, which TimesAfter lays over the old texts. Further tests cover
 * the parts on their own: reading a decimal factor, adding up times and rounding halves to even.
 */
#include "BulkTimes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ActionRows RowsWithTimes(const std::vector<std::string>& times) {
    ActionRows rows;
    for (const std::string& time : times) rows.push_back({"a.gif", "m", "1", time});
    return rows;
}

std::vector<int> All(const ActionRows& rows) {
    std::vector<int> all;
    for (std::size_t i = 0; i < rows.size(); ++i) all.push_back(static_cast<int>(i));
    return all;
}

// The times after the change, rows left alone as they were; "refused" when it is refused.
std::vector<std::string> TimesAfter(const ActionRows& rows, const TimeChange& change) {
    if (change.problem) return {"refused"};
    std::vector<std::string> times;
    for (const ActionEntry& row : rows) times.push_back(row.Time);
    for (const auto& [row, time] : change.times) times[static_cast<std::size_t>(row)] = time;
    return times;
}

TimeRequest Multiply(const char* factor, bool includeEmpty = false) {
    TimeRequest request{.operation = TimeOperation::Multiply, .includeEmpty = includeEmpty, .defaultTime = 6000};
    // The factor must be one that ParseTimeFactor accepts, as the optional is dereferenced
    // unchecked. For the case table this runs while kTimesCases is initialized, before any test.
    request.factor = *ParseTimeFactor(factor);
    return request;
}

struct TimesCase {
    const char* name;
    std::vector<std::string> before;
    TimeRequest request;
    std::vector<std::string> after;
    // Indices of rows skipped for being empty; otherLeft has those skipped because their text is
    // no number. In SetLeavesEmptyAndWords the empty row gives {1} and abc gives {2}.
    std::vector<int> emptyLeft;
    std::vector<int> otherLeft;
};

class BulkTimesTest : public testing::TestWithParam<TimesCase> {};

// Multiplying takes 2.5 as 2 first, hence 4 and not 5. An empty time left alone still uses up its
// default in a total: 10000 - 6000 leaves 4000, so 1000 and 1000 become 2000 each. With the empty
// one included, 2000 + 6000 shrink to 4000 as 1000 and 3000. TotalSumsExactly rounds the running
// sums 3.33, 6.67 and 10 to 3, 7 and 10, whose steps are 3, 4 and 3. One result above 2147483647
// refuses everything: 2000000000 x 1.5 is 3000000000.
const TimesCase kTimesCases[] = {
    {"SetLeavesEmptyAndWords",
     {"1000", "", "abc", "5"},
     {.operation = TimeOperation::Set, .value = 250},
     {"250", "", "abc", "250"},
     {1},
     {2}},
    {"SetIncludingEmpty",
     {"1000", ""},
     {.operation = TimeOperation::Set, .value = 250, .includeEmpty = true},
     {"250", "250"},
     {},
     {}},
    {"SetOutOfRange", {"1"}, {.operation = TimeOperation::Set, .value = 2147483648}, {"refused"}, {}, {}},
    {"SetNegative", {"1"}, {.operation = TimeOperation::Set, .value = -1}, {"refused"}, {}, {}},
    {"SetLargest", {"1"}, {.operation = TimeOperation::Set, .value = 2147483647}, {"2147483647"}, {}, {}},
    {"MultiplyKeepsRatios", {"1000", "3000", "10"}, Multiply("1.5"), {"1500", "4500", "15"}, {}, {}},
    // 5 x 0.5 = 2.5 -> 2; 7 x 0.5 = 3.5 -> 4; 3 x 0.5 = 1.5 -> 2.
    {"MultiplyHalvesToEven", {"5", "7", "3", "1"}, Multiply("0.5"), {"2", "4", "2", "0"}, {}, {}},
    {"MultiplyEmptyAsDefault", {"", "100"}, Multiply("2", true), {"12000", "200"}, {}, {}},
    {"MultiplyLeavesEmpty", {"", "100"}, Multiply("2"), {"", "200"}, {0}, {}},
    {"MultiplyReadsNumbersAsTheSettingsDo", {" 12 ", "2.5"}, Multiply("2"), {"24", "4"}, {}, {}},
    {"MultiplyOverflowRefused", {"1", "2000000000"}, Multiply("1.5"), {"refused"}, {}, {}},
    {"MultiplyNegativeTimeRefused", {"-5"}, Multiply("1"), {"refused"}, {}, {}},
    {"MultiplyByZero", {"123"}, Multiply("0"), {"0"}, {}, {}},
    {"TotalKeepsRatios",
     {"1000", "3000"},
     {.operation = TimeOperation::Total, .value = 8000},
     {"2000", "6000"},
     {},
     {}},
    // Shares 10/3 each: the rounding of the running sum keeps the total exact.
    {"TotalSumsExactly", {"1", "1", "1"}, {.operation = TimeOperation::Total, .value = 10}, {"3", "4", "3"}, {}, {}},
    {"TotalCountsEmptyLeftAlone",
     {"1000", "", "1000"},
     {.operation = TimeOperation::Total, .value = 10000, .defaultTime = 6000},
     {"2000", "", "2000"},
     {1},
     {}},
    {"TotalIncludingEmpty",
     {"2000", ""},
     {.operation = TimeOperation::Total, .value = 4000, .includeEmpty = true, .defaultTime = 6000},
     {"1000", "3000"},
     {},
     {}},
    {"TotalBelowTheEmptyRowsRefused",
     {"1000", ""},
     {.operation = TimeOperation::Total, .value = 5000, .defaultTime = 6000},
     {"refused"},
     {},
     {}},
    {"TotalOfZerosRefused", {"0", "0"}, {.operation = TimeOperation::Total, .value = 10}, {"refused"}, {}, {}},
    {"ClearEveryTime", {"1000", "", "abc"}, {.operation = TimeOperation::Clear}, {"", "", ""}, {}, {}},
    {"NothingNumericRefused", {"", "abc"}, {.operation = TimeOperation::Set, .value = 1}, {"refused"}, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, BulkTimesTest, testing::ValuesIn(kTimesCases),
                         [](const testing::TestParamInfo<TimesCase>& info) { return info.param.name; });

TEST_P(BulkTimesTest, ChangesTheNumericTimes) {
    const TimesCase& c = GetParam();
    const ActionRows rows = RowsWithTimes(c.before);

    const TimeChange change = ChangeTimes(rows, All(rows), c.request);

    EXPECT_EQ(TimesAfter(rows, change), c.after);
    if (!change.problem) {
        EXPECT_EQ(change.emptyLeft, c.emptyLeft);
        EXPECT_EQ(change.otherLeft, c.otherLeft);
    }
}

TEST(BulkTimesTest, OnlyTheSelectedRowsChange) {
    const ActionRows rows = RowsWithTimes({"1", "2", "3"});

    const TimeChange change = ChangeTimes(rows, {0, 2}, Multiply("10"));

    EXPECT_EQ(TimesAfter(rows, change), (std::vector<std::string>{"10", "2", "30"}));
}

TEST(BulkTimesTest, TheRefusedRowIsNamed) {
    const ActionRows rows = RowsWithTimes({"1", "5", "2000000000"});

    const TimeChange change = ChangeTimes(rows, All(rows), Multiply("2"));

    EXPECT_EQ(change.problem, TimeProblem::OutOfRange);
    EXPECT_EQ(change.problemRow, 2);
    // 1 and 5 doubled would fit, but 4000000000 does not, and no time at all is handed back: a
    // change applies as a whole or not at all.
    EXPECT_TRUE(change.times.empty());
}

struct FactorCase {
    const char* text;
    const char* separator;
    bool valid;
    // The factor is whole + fraction / 10^digits, kept in integers: 0,75 gives 0, 75 and 2.
    // Without digits, 1.5 and 1.05 would both read as 1 and 5.
    std::int64_t whole, fraction;
    int digits;
};

class TimeFactorTest : public testing::TestWithParam<FactorCase> {};

// Nine fraction digits are accepted and a tenth is refused, not rounded. Only the given separator
// counts, so 1,5 fails where a point is asked for. Digits may be absent on one side of the
// separator but not on both.
const FactorCase kFactorCases[] = {
    {"1.5", ".", true, 1, 5, 1},
    {" 2 ", ".", true, 2, 0, 0},
    {"0,75", ",", true, 0, 75, 2},
    {".5", ".", true, 0, 5, 1},
    {"3.", ".", true, 3, 0, 0},
    {"1.123456789", ".", true, 1, 123456789, 9},
    {"1.1234567891", ".", false, 0, 0, 0},
    {"-1", ".", false, 0, 0, 0},
    {"1e3", ".", false, 0, 0, 0},
    {"", ".", false, 0, 0, 0},
    {".", ".", false, 0, 0, 0},
    {"1,5", ".", false, 0, 0, 0},
};

// Without a name generator gtest numbers these tests in list order, so the text streamed in the
// first check tells which case failed.
INSTANTIATE_TEST_SUITE_P(Cases, TimeFactorTest, testing::ValuesIn(kFactorCases));

TEST_P(TimeFactorTest, ReadsPlainDecimals) {
    const FactorCase& c = GetParam();

    const std::optional<TimeFactor> factor = ParseTimeFactor(c.text, c.separator);

    ASSERT_EQ(factor.has_value(), c.valid) << c.text;
    if (!factor) return;
    EXPECT_EQ(factor->whole, c.whole);
    EXPECT_EQ(factor->fraction, c.fraction);
    EXPECT_EQ(factor->digits, c.digits);
}

TEST(BulkTimesTest, TotalCountsEmptyAsTheDefaultAndSkipsWords) {
    const ActionRows rows = RowsWithTimes({"1000", "", "abc", "500"});

    const TimeTotal total = TotalTime(rows, All(rows), 6000);

    EXPECT_EQ(total.rows, 4);
    // 1000 + 6000 for the empty row + 500; abc adds nothing, though it is among the 4 rows.
    EXPECT_EQ(total.total, 7500);
    EXPECT_EQ(total.empty, 1);
    EXPECT_EQ(total.other, 1);
}

TEST(BulkTimesTest, DivisionHalvesToEven) {
    // 2.5 and 3.5 lie halfway and go to the even neighbours 2 and 4, and -2.5 goes to -2; 2.6 is
    // no tie and goes to the nearest, 3.
    EXPECT_EQ(DivideHalfEven(5, 2), 2);
    EXPECT_EQ(DivideHalfEven(7, 2), 4);
    EXPECT_EQ(DivideHalfEven(-5, 2), -2);
    EXPECT_EQ(DivideHalfEven(26, 10), 3);
}

}  // namespace
