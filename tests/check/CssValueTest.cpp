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

}  // namespace
