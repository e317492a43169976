// The CSS table: values of the five properties and whether a browser takes them. The unit
// test checks IsCssValue against it; css_in_browser.sh checks it against Chromium itself.
#pragma once

#include <array>
#include <string_view>

#include "CssValue.h"

// One row of the table. CssTableWriter prints it for the browser check and the unit test compares
// it with IsCssValue, so taken has to be true to both the browser and the program.
struct CssCase {
    CssProperty property;
    std::string_view value;
    bool taken;
};

// Spells the property as a style sheet does, for the writer's first column and for the message of
// a failed test. The switch has no default, so a compiler can warn when a new enumerator has no
// name here; the empty text after it is for such a value.
inline constexpr std::string_view CssName(CssProperty property) {
    switch (property) {
        case CssProperty::Border: return "border";
        case CssProperty::BackgroundColor: return "background-color";
        case CssProperty::FontSize: return "font-size";
        case CssProperty::Width: return "width";
        case CssProperty::Height: return "height";
    }
    return "";
}

// Short names keep the rows narrow, and the other tests loop over these five, so a new property
// needs a name here and a place in those loops. They stand outside any namespace and are visible
// to every file that includes this one.
inline constexpr auto W = CssProperty::Width;
inline constexpr auto H = CssProperty::Height;
inline constexpr auto F = CssProperty::FontSize;
inline constexpr auto C = CssProperty::BackgroundColor;
inline constexpr auto B = CssProperty::Border;

// The array takes its length from the rows, so a case is added by writing one more. Many rows
// stand beside a near twin that differs in one point: "120px" is taken, "120" is not for want of a
// unit, and "0" needs none; "rgb(255, 0%, 0)" mixes numbers with percentages and is refused.
// Values must hold no tab or line break, since the writer separates its columns and lines with
// them. Empty values are left to the unit test.
inline constexpr std::array kCssCases = {
    CssCase{W, "120px", true},          CssCase{W, "120", false},          CssCase{W, "0", true},
    CssCase{W, "12.5em", true},         CssCase{W, "50%", true},           CssCase{W, "auto", true},
    CssCase{W, "AUTO", true},           CssCase{W, "120PX", true},         CssCase{W, " 120px ", true},
    CssCase{W, "-10px", false},         CssCase{W, "120 px", false},       CssCase{W, "120px;", false},
    CssCase{W, "px", false},            CssCase{W, "1e2px", true},         CssCase{W, ".5in", true},
    CssCase{W, "calc(100% - 10px)", true}, CssCase{W, "calc(", false},     CssCase{W, "10vw", true},
    CssCase{W, "fit-content", true},    CssCase{W, "inherit", true},       CssCase{W, "120ピクセル", false},
    CssCase{W, "120px 30px", false},    CssCase{W, "12pz", false},         CssCase{W, "５０px", false},
    CssCase{H, "30px", true},           CssCase{H, "30", false},           CssCase{H, "3rem", true},
    CssCase{H, "max-content", true},    CssCase{H, "1.5", false},
    CssCase{F, "9pt", true},            CssCase{F, "9 pt", false},         CssCase{F, "9", false},
    CssCase{F, "small", true},          CssCase{F, "x-large", true},       CssCase{F, "larger", true},
    CssCase{F, "120%", true},           CssCase{F, "-1px", false},         CssCase{F, "big", false},
    CssCase{F, "1.2em", true},          CssCase{F, "auto", false},
    CssCase{C, "white", true},          CssCase{C, "whte", false},         CssCase{C, "White", true},
    CssCase{C, "#fff", true},           CssCase{C, "#FFFFFF", true},       CssCase{C, "#ffff", true},
    CssCase{C, "#ffffff80", true},      CssCase{C, "#ff", false},          CssCase{C, "#fffff", false},
    CssCase{C, "ffffff", false},        CssCase{C, "#ggg", false},         CssCase{C, "transparent", true},
    CssCase{C, "rgb(255, 0, 0)", true}, CssCase{C, "rgb(255 0 0)", true},  CssCase{C, "rgb(255 0 0 / 50%)", true},
    CssCase{C, "rgba(0,0,0,0.5)", true}, CssCase{C, "rgb(100%, 0%, 0%)", true}, CssCase{C, "rgb(255, 0)", false},
    CssCase{C, "rgb(255, 0%, 0)", false}, CssCase{C, "rgb(255 0, 0)", false}, CssCase{C, "hsl(120, 100%, 50%)", true},
    CssCase{C, "hsl(120deg 100% 50%)", true}, CssCase{C, "hsl(120, 100, 50)", false}, CssCase{C, "red blue", false},
    CssCase{C, "rebeccapurple", true},  CssCase{C, "currentColor", true},  CssCase{C, "Canvas", true},
    CssCase{C, "rgb()", false},         CssCase{C, "白", false},           CssCase{C, "1px", false},
    CssCase{B, "1px solid black", true}, CssCase{B, "solid", true},        CssCase{B, "black 1px solid", true},
    CssCase{B, "thin dashed #f00", true}, CssCase{B, "2px", true},         CssCase{B, "none", true},
    CssCase{B, "1 solid black", false}, CssCase{B, "1px solid solid", false}, CssCase{B, "1px 2px solid", false},
    CssCase{B, "1px solid black red", false}, CssCase{B, "1px sold black", false},
    CssCase{B, "0 none", true},         CssCase{B, "medium double rgb(0 0 0)", true}, CssCase{B, "-1px solid", false},
    CssCase{B, "1px solid whte", false}, CssCase{B, "1px solid rgba(0, 0, 0, .5)", true},
};
