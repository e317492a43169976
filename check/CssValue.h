// Whether a browser takes a text as the value of one CSS property, as it does when a script
// sets element.style (CSS.supports gives the same answer): what it does not take, it ignores.
#pragma once

#include <string_view>

enum class CssProperty { Border, BackgroundColor, FontSize, Width, Height };

// Leading and trailing blanks are the browser's to ignore. An empty text is taken (it leaves
// the property as it was). Functions other than rgb(), rgba(), hsl() and hsla() (calc(),
// lab(), color-mix() and so on) are taken when their parentheses pair up and hold something.
bool IsCssValue(CssProperty property, std::string_view value);
