/*
 * Pins down how decimal text becomes an integer of a given width and how an integer becomes text
 * again. Each row of the table gives ParseInteger one text and width and names the single outcome,
 * either a number or the reason for refusal. The reverse direction has a short test of its own
 * that includes the lowest 32-bit value.
 */
#include "Numbers.h"

#include <gtest/gtest.h>

#include "CoreTestSupport.h"

namespace {

using Parsed = std::variant<std::int32_t, NumberProblem>;

// Since expected is a variant, a row passes only if the kind of result matches as well as its
// value: a number cannot equal a NumberProblem.
struct ParseCase {
    std::string name;
    std::string text;
    IntWidth width;
    Parsed expected;
};

class ParseIntegerCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseIntegerCases, ReadsDecimalNumbers) {
    EXPECT_EQ(ParseInteger(GetParam().text, GetParam().width), GetParam().expected);
}

constexpr auto I16 = IntWidth::Int16;
constexpr auto I32 = IntWidth::Int32;

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseIntegerCases,
    ::testing::Values(ParseCase{"Plain", "60", I16, 60}, ParseCase{"Negative", "-60", I16, -60},
                      ParseCase{"Plus", "+7", I16, 7}, ParseCase{"Blanks", " \t60 ", I16, 60},
                      ParseCase{"LeadingZeros", "000000000000000042", I16, 42},
                      ParseCase{"HalfToEvenDown", "12.5", I16, 12}, ParseCase{"HalfToEvenUp", "13.5", I16, 14},
                      ParseCase{"AboveHalf", "12.51", I16, 13}, ParseCase{"NegativeHalf", "-2.5", I16, -2},
                      ParseCase{"OnlyFraction", ".7", I16, 1}, ParseCase{"TrailingPoint", "3.", I16, 3},
                      ParseCase{"Int16Max", "32767", I16, 32767}, ParseCase{"Int16Min", "-32768", I16, -32768},
                      ParseCase{"RoundsOutOfRange", "32767.5", I16, NumberProblem::OutOfRange},
                      ParseCase{"Int16Above", "32768", I16, NumberProblem::OutOfRange},
                      ParseCase{"Int32Max", "2147483647", I32, 2147483647},
                      ParseCase{"Int32Min", "-2147483648", I32, -2147483647 - 1},
                      ParseCase{"Int32Above", "2147483648", I32, NumberProblem::OutOfRange},
                      ParseCase{"ManyDigits", "99999999999999999999", I32, NumberProblem::OutOfRange},
                      ParseCase{"Empty", "", I16, NumberProblem::Empty},
                      ParseCase{"OnlyBlanks", "  ", I16, NumberProblem::Empty},
                      ParseCase{"Letters", "6O", I16, NumberProblem::NotNumber},
                      ParseCase{"SignOnly", "-", I16, NumberProblem::NotNumber},
                      ParseCase{"Grouping", "1,000", I16, NumberProblem::NotNumber},
                      ParseCase{"Exponent", "1e3", I16, NumberProblem::NotNumber},
                      ParseCase{"Hex", "0x10", I16, NumberProblem::NotNumber},
                      ParseCase{"InnerBlank", "1 2", I16, NumberProblem::NotNumber}),
    CaseName());

TEST(IntegerToText, PlainDecimal) {
    EXPECT_EQ(IntegerToText(60), "60");
    EXPECT_EQ(IntegerToText(-60), "-60");
    EXPECT_EQ(IntegerToText(0), "0");
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so negating that
    // literal would give a wider type.
    EXPECT_EQ(IntegerToText(-2147483647 - 1), "-2147483648");
}

}  // namespace
