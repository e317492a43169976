/*
 * Trims and lower-cases the value once, then hands it to the check for its property, which may cut
 * it into words and compares those with keyword tables, numbers with units, or functions. The
 * helpers pass string_views into that single lower-cased copy, so it has to stay alive until the
 * answer is known. They compare with lower-case text only, so a table entry with a capital letter
 * would never match. Nothing is converted or kept: the checks nest, a border asking about its
 * colour and a colour about its arguments, and the first failure refuses the whole value.
 */
#include "CssValue.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Only A to Z change, whatever the locale: CSS keywords ignore case in ASCII alone, and the bytes
// of other UTF-8 characters must pass through as they are.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// The result is a view into the caller's text, not a copy. Text of nothing but blanks ends empty,
// as each loop tests for that before it looks at a character.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

template <std::size_t N>
bool OneOf(std::string_view word, const std::array<std::string_view, N>& words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// These stand for the whole value of a property, so they are compared with the full text. Beside
// another word, as in "inherit solid", they match no check and the value is refused.
constexpr std::array<std::string_view, 5> kGlobalWords = {"inherit", "initial", "unset", "revert", "revert-layer"};

// The size is written out by hand. One entry too many does not compile, but one too few leaves an
// empty string at the end, which would match an empty word; change the number together with the
// list.
constexpr std::array<std::string_view, 53> kLengthUnits = {
    "px",    "cm",    "mm",    "q",     "in",    "pt",    "pc",    "em",   "rem",  "ex",   "rex",
    "cap",   "rcap",  "ch",    "rch",   "ic",    "ric",   "lh",    "rlh",  "vw",   "vh",   "vi",
    "vb",    "vmin",  "vmax",  "svw",   "svh",   "svi",   "svb",   "svmin", "svmax", "lvw", "lvh",
    "lvi",   "lvb",   "lvmin", "lvmax", "dvw",   "dvh",   "dvi",   "dvb",  "dvmin", "dvmax", "cqw",
    "cqh",   "cqi",   "cqb",   "cqmin", "cqmax", "x",     "dpi",   "dpcm", "dppx"};

// The named colours of CSS Color 4, and the words that stand for a colour.
constexpr std::array<std::string_view, 150> kColourNames = {
    "aliceblue", "antiquewhite", "aqua", "aquamarine", "azure", "beige", "bisque", "black", "blanchedalmond",
    "blue", "blueviolet", "brown", "burlywood", "cadetblue", "chartreuse", "chocolate", "coral",
    "cornflowerblue", "cornsilk", "crimson", "cyan", "darkblue", "darkcyan", "darkgoldenrod", "darkgray",
    "darkgreen", "darkgrey", "darkkhaki", "darkmagenta", "darkolivegreen", "darkorange", "darkorchid",
    "darkred", "darksalmon", "darkseagreen", "darkslateblue", "darkslategray", "darkslategrey",
    "darkturquoise", "darkviolet", "deeppink", "deepskyblue", "dimgray", "dimgrey", "dodgerblue",
    "firebrick", "floralwhite", "forestgreen", "fuchsia", "gainsboro", "ghostwhite", "gold", "goldenrod",
    "gray", "green", "greenyellow", "grey", "honeydew", "hotpink", "indianred", "indigo", "ivory", "khaki",
    "lavender", "lavenderblush", "lawngreen", "lemonchiffon", "lightblue", "lightcoral", "lightcyan",
    "lightgoldenrodyellow", "lightgray", "lightgreen", "lightgrey", "lightpink", "lightsalmon",
    "lightseagreen", "lightskyblue", "lightslategray", "lightslategrey", "lightsteelblue", "lightyellow",
    "lime", "limegreen", "linen", "magenta", "maroon", "mediumaquamarine", "mediumblue", "mediumorchid",
    "mediumpurple", "mediumseagreen", "mediumslateblue", "mediumspringgreen", "mediumturquoise",
    "mediumvioletred", "midnightblue", "mintcream", "mistyrose", "moccasin", "navajowhite", "navy",
    "oldlace", "olive", "olivedrab", "orange", "orangered", "orchid", "palegoldenrod", "palegreen",
    "paleturquoise", "palevioletred", "papayawhip", "peachpuff", "peru", "pink", "plum", "powderblue",
    "purple", "rebeccapurple", "red", "rosybrown", "royalblue", "saddlebrown", "salmon", "sandybrown",
    "seagreen", "seashell", "sienna", "silver", "skyblue", "slateblue", "slategray", "slategrey", "snow",
    "springgreen", "steelblue", "tan", "teal", "thistle", "tomato", "turquoise", "violet", "wheat", "white",
    "whitesmoke", "yellow", "yellowgreen", "transparent", "currentcolor"};

constexpr std::array<std::string_view, 19> kSystemColours = {
    "canvas",     "canvastext",    "linktext",     "visitedtext",      "activetext", "buttonface", "buttontext",
    "buttonborder", "field",       "fieldtext",    "highlight",        "highlighttext", "selecteditem",
    "selecteditemtext", "mark",    "marktext",     "graytext",         "accentcolor", "accentcolortext"};

constexpr std::array<std::string_view, 10> kBorderStyles = {"none",   "hidden", "dotted", "dashed", "solid",
                                                             "double", "groove", "ridge",  "inset",  "outset"};

// A CSS number at the start of text: its length, or 0 when there is none.
std::size_t NumberLength(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t digitsStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    bool digits = i > digitsStart;
    // A point counts only with a digit behind it. ".5" is a number, while "5." ends after the 5
    // and its left-over point is then refused as a unit.
    if (i + 1 < text.size() && text[i] == '.' && text[i + 1] >= '0' && text[i + 1] <= '9') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        digits = true;
    }
    if (!digits) return 0;
    if (i < text.size() && (text[i] == 'e')) {
        // The "e" belongs to the number only if digits follow it, so i moves on only then. "1e3px"
        // has the length 3, but in "2em" no digit is found, i stays at 1 and "em" is left as the
        // unit.
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        const std::size_t exponentStart = j;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
        if (j > exponentStart) i = j;
    }
    return i;
}

// The unit points into the word that was read, so a Dimension must not outlive that word's text.
struct Dimension {
    double value;
    std::string_view unit;  // "", "%" or the unit's letters
};

// A whole word that is a number with its unit (lower case).
std::optional<Dimension> ReadDimension(std::string_view word) {
    const std::size_t length = NumberLength(word);
    if (length == 0) return std::nullopt;
    const std::string_view unit = word.substr(length);
    // The rest must be "%" or letters throughout: "12.5px" gives 12.5 and "px", while "10px5" is
    // no dimension. Whether the unit exists is left to the caller, since lengths and hues know
    // different ones.
    if (!unit.empty() && unit != "%" &&
        !std::all_of(unit.begin(), unit.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
        return std::nullopt;
    }
    // strtod, not stod: a huge exponent ("4e999px") is a huge value, never an exception.
    return Dimension{std::strtod(std::string(word.substr(0, length)).c_str(), nullptr), unit};
}

// A function with its parentheses paired and something in them: name(…).
bool IsFunction(std::string_view word, std::string_view* name = nullptr, std::string_view* inside = nullptr) {
    const std::size_t open = word.find('(');
    // A parenthesis at the very start has no name before it. Having found one also proves that the
    // word is not empty, which back() needs.
    if (open == 0 || open == std::string_view::npos || word.back() != ')') return false;
    if (!std::all_of(word.begin(), word.begin() + static_cast<std::ptrdiff_t>(open),
                     [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; })) {
        return false;
    }
    int depth = 0;
    for (std::size_t i = open; i < word.size(); ++i) {
        if (word[i] == '(') ++depth;
        // The depth may return to 0 only at the last character. In "rgb(1)rgb(2)" it does so at
        // the first closing parenthesis, so two functions side by side do not pass as one.
        if (word[i] == ')' && --depth == 0 && i + 1 != word.size()) return false;
        if (depth < 0) return false;
    }
    if (depth != 0) return false;
    // The 2 takes off both parentheses: "rgb(1)" has size 6 and open 3, which leaves one
    // character. The body is a view into the word as well.
    const std::string_view body = Trimmed(word.substr(open + 1, word.size() - open - 2));
    if (body.empty()) return false;
    // Both results are written only once every test has passed; after a false answer they hold
    // what they held before.
    if (name) *name = word.substr(0, open);
    if (inside) *inside = body;
    return true;
}

bool IsMathFunction(std::string_view word) {
    std::string_view name;
    return IsFunction(word, &name) && (name == "calc" || name == "min" || name == "max" || name == "clamp");
}

// <length-percentage> with no negative value; 0 needs no unit.
bool IsNonNegativeLengthPercentage(std::string_view word) {
    if (IsMathFunction(word)) return true;
    const std::optional<Dimension> d = ReadDimension(word);
    if (!d || d->value < 0) return false;
    // Without a unit only zero is a length, so "0" and "0.0" pass and "5" does not.
    if (d->unit.empty()) return d->value == 0;
    // The unit table also holds the four resolution units, which measure no length and are taken
    // out here.
    return d->unit == "%" || (OneOf(d->unit, kLengthUnits) && d->unit != "x" && d->unit != "dpi" &&
                              d->unit != "dpcm" && d->unit != "dppx");
}

bool IsNonNegativeLength(std::string_view word) {
    const std::optional<Dimension> d = ReadDimension(word);
    // A word that is no dimension can still be a calculation. One that is a dimension must not be
    // a percentage: a border width takes "2px" but not "2%".
    if (!d) return IsMathFunction(word);
    return d->unit != "%" && IsNonNegativeLengthPercentage(word);
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// The flag is written only when a plain number or percentage was read, so the caller has to set it
// to false beforehand.
bool IsNumberOrPercentage(std::string_view word, bool& isPercentage) {
    if (IsMathFunction(word)) return true;
    const std::optional<Dimension> d = ReadDimension(word);
    if (!d || (!d->unit.empty() && d->unit != "%")) return false;
    isPercentage = d->unit == "%";
    return true;
}

// A bare number counts as degrees in CSS, so the unit may be absent, but "%" is refused. "none" is
// let through here, and the comma form has to turn it away itself.
bool IsHue(std::string_view word) {
    if (IsMathFunction(word) || word == "none") return true;
    const std::optional<Dimension> d = ReadDimension(word);
    return d && (d->unit.empty() || d->unit == "deg" || d->unit == "rad" || d->unit == "grad" || d->unit == "turn");
}

// The words of a value, cut at blanks outside parentheses.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    int depth = 0;
    std::size_t start = std::string_view::npos;
    // The loop runs one step past the end and sees a blank there, which closes the last word. "1px
    // solid rgb(0, 0, 0)" gives three words, since the blanks inside the parentheses lie at depth
    // 1.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        const char c = end ? ' ' : text[i];
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (IsBlank(c) && depth <= 0) {
            if (start != std::string_view::npos) words.push_back(text.substr(start, i - start));
            start = std::string_view::npos;
        } else if (start == std::string_view::npos) {
            start = i;
        }
    }
    return words;
}

// The values of rgb()/rgba() or hsl()/hsla(): by commas (the old form), or by blanks with an
// optional "/" before the alpha. nullopt when the body has neither form.
std::optional<std::vector<std::string>> ColourArguments(std::string_view body, bool& commas) {
    std::vector<std::string> parts;
    commas = body.find(',') != std::string_view::npos;
    if (commas) {
        if (body.find('/') != std::string_view::npos) return std::nullopt;
        std::size_t start = 0;
        for (std::size_t i = 0; i <= body.size(); ++i) {
            if (i != body.size() && body[i] != ',') continue;
            const std::string_view part = Trimmed(body.substr(start, i - start));
            // An empty part comes from a doubled or trailing comma, and a blank inside a part from
            // mixing the two forms, as in "255 0, 0". Both refuse the whole body.
            if (part.empty() || part.find_first_of(" \t\n\r\f") != std::string_view::npos) return std::nullopt;
            parts.emplace_back(part);
            start = i + 1;
        }
        return parts;
    }
    std::string spaced;
    // Blanks are put around each slash so that it becomes a word of its own: "1 2 3/50%" turns
    // into five words, and dropping the slash leaves the three values and the alpha. The parts are
    // copied as strings because this text is gone after the return.
    for (const char c : body) spaced += c == '/' ? std::string(" / ") : std::string(1, c);
    for (const std::string_view word : Words(spaced)) parts.emplace_back(word);
    // Three values, or three, "/" and the alpha.
    if (parts.size() == 5 && parts[3] == "/") {
        parts.erase(parts.begin() + 3);
        return parts;
    }
    if (parts.size() != 3 || std::find(parts.begin(), parts.end(), "/") != parts.end()) return std::nullopt;
    return parts;
}

bool IsColourFunction(std::string_view name, std::string_view body) {
    bool commas = false;
    const std::optional<std::vector<std::string>> parts = ColourArguments(body, commas);
    // The comma form can return any number of parts, so the count is checked here.
    if (!parts || parts->size() < 3 || parts->size() > 4) return false;
    const bool hsl = name == "hsl" || name == "hsla";
    int percentages = 0;
    for (std::size_t i = 0; i < parts->size(); ++i) {
        const std::string_view part = (*parts)[i];
        if (!commas && part == "none") continue;
        if (hsl && i == 0) {
            if (!IsHue(part) || (commas && part == "none")) return false;
            continue;
        }
        bool isPercentage = false;
        if (!IsNumberOrPercentage(part, isPercentage)) return false;
        // The alpha, at index 3, is not counted, as it may be a number or a percentage beside
        // either kind. "rgb(10%, 20%, 30%, 0.5)" counts 3 and passes; "rgb(255, 0%, 0)" counts 1
        // and is refused.
        if (i < 3 && isPercentage) ++percentages;
        // The old form of hsl() takes its saturation and lightness as percentages only.
        if (commas && hsl && i < 3 && !isPercentage) return false;
    }
    // The old form of rgb() takes its three values all as numbers or all as percentages.
    if (commas && !hsl && percentages != 0 && percentages != 3) return false;
    return true;
}

bool IsColour(std::string_view word) {
    if (OneOf(word, kColourNames) || OneOf(word, kSystemColours)) return true;
    if (word.size() > 1 && word.front() == '#') {
        const std::string_view digits = word.substr(1);
        const std::size_t n = digits.size();
        // Three or four digits are the short forms of six or eight, the fourth or the last two
        // being the alpha.
        return (n == 3 || n == 4 || n == 6 || n == 8) && std::all_of(digits.begin(), digits.end(), IsHexDigit);
    }
    std::string_view name;
    std::string_view body;
    if (!IsFunction(word, &name, &body)) return false;
    if (name == "rgb" || name == "rgba" || name == "hsl" || name == "hsla") return IsColourFunction(name, body);
    constexpr std::array<std::string_view, 9> kOtherColourFunctions = {
        "hwb", "lab", "lch", "oklab", "oklch", "color", "color-mix", "light-dark", "contrast-color"};
    return OneOf(name, kOtherColourFunctions);
}

// The border shorthand: a width, a style and a colour, each at most once, in any order.
bool IsBorder(std::string_view value) {
    const std::vector<std::string_view> words = Words(value);
    if (words.empty() || words.size() > 3) return false;
    bool width = false;
    bool style = false;
    bool colour = false;
    for (const std::string_view word : words) {
        // Points at the flag of the part this word fills. In "solid dotted" the second word finds
        // the style flag already set, and an unknown word leaves the pointer null; either refuses
        // the border.
        bool* taken = nullptr;
        if (word == "thin" || word == "medium" || word == "thick" || IsNonNegativeLength(word)) {
            taken = &width;
        } else if (OneOf(word, kBorderStyles)) {
            taken = &style;
        } else if (IsColour(word)) {
            taken = &colour;
        }
        if (!taken || *taken) return false;
        *taken = true;
    }
    return true;
}

bool IsSize(std::string_view value) {
    if (value == "auto" || value == "min-content" || value == "max-content" || value == "fit-content") return true;
    std::string_view name;
    std::string_view body;
    // The argument is the upper limit of the size, so "fit-content(20em)" is judged by its "20em"
    // alone.
    if (IsFunction(value, &name, &body) && name == "fit-content") return IsNonNegativeLengthPercentage(body);
    return IsNonNegativeLengthPercentage(value);
}

bool IsFontSize(std::string_view value) {
    constexpr std::array<std::string_view, 11> kWords = {"xx-small", "x-small", "small",  "medium", "large", "x-large",
                                                         "xx-large", "xxx-large", "larger", "smaller", "math"};
    return OneOf(value, kWords) || IsNonNegativeLengthPercentage(value);
}

}  // namespace

bool IsCssValue(CssProperty property, std::string_view value) {
    const std::string text = Lower(Trimmed(value));
    if (text.empty() || OneOf(std::string_view(text), kGlobalWords)) return true;
    // Only a border is made of several words; the other properties must come out as exactly one.
    switch (property) {
        case CssProperty::Border: return IsBorder(text);
        case CssProperty::BackgroundColor: return Words(text).size() == 1 && IsColour(text);
        case CssProperty::FontSize: return Words(text).size() == 1 && IsFontSize(text);
        case CssProperty::Width:
        case CssProperty::Height: return Words(text).size() == 1 && IsSize(text);
    }
    return false;
}
