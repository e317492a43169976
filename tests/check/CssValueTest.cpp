#include "CssValue.h"

#include <gtest/gtest.h>

#include <string>

#include "CssCases.h"

namespace {

TEST(CssValue, TakesWhatTheBrowserTakes) {
    for (const CssCase& c : kCssCases) {
        EXPECT_EQ(IsCssValue(c.property, c.value), c.taken) << CssName(c.property) << ": " << c.value;
    }
}

// An empty box leaves the property as the page's style has it.
TEST(CssValue, EmptyIsNoFinding) {
    for (const CssProperty property : {W, H, F, C, B}) {
        EXPECT_TRUE(IsCssValue(property, ""));
        EXPECT_TRUE(IsCssValue(property, "  "));
    }
}

// A number beyond a double's range is a value like any other, not a failure of the check.
TEST(CssValue, HugeNumbersAreNoFailure) {
    for (const CssProperty property : {W, H, F, C, B}) {
        EXPECT_NO_THROW(IsCssValue(property, "4e2222222222222222222222px"));
        EXPECT_NO_THROW(IsCssValue(property, "1e-99999px solid rgb(1e999, 0, 0)"));
    }
}

}  // namespace
