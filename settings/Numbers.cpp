/*
 * Turns a settings text into an integer by working on its decimal digits alone, from sign through
 * whole part and fraction to rounding and range check, and an integer back into text.
 */
#include "Numbers.h"

#include <cstddef>

namespace {

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::variant<std::int32_t, NumberProblem> ParseInteger(std::string_view text, IntWidth width,
                                                       std::string_view decimalSeparator) {
    std::string_view s = TrimBlanks(text);
    if (s.empty()) return NumberProblem::Empty;

    bool negative = false;
    if (s.front() == '+' || s.front() == '-') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    std::size_t i = 0;
    while (i < s.size() && IsDigit(s[i])) ++i;
    std::string_view whole = s.substr(0, i);
    std::string_view fraction;
    if (i < s.size()) {
        // An empty separator would match at any position, so it is refused here and only whole
        // numbers parse.
        if (decimalSeparator.empty() || s.substr(i, decimalSeparator.size()) != decimalSeparator) {
            return NumberProblem::NotNumber;
        }
        fraction = s.substr(i + decimalSeparator.size());
        for (char c : fraction) {
            if (!IsDigit(c)) return NumberProblem::NotNumber;
        }
    }
    // A lone sign or separator ends here; "5." and ".5" pass, as digits on one side are enough.
    if (whole.empty() && fraction.empty()) return NumberProblem::NotNumber;

    // Digits beyond what any field holds make the number out of range; leading zeros do not.
    while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
    // Twelve digits at most keep the 64-bit sum below from overflowing.
    if (whole.size() > 12) return NumberProblem::OutOfRange;
    std::int64_t value = 0;
    for (char c : whole) value = value * 10 + (c - '0');

    // Round half to even, decided on the digits themselves so that no binary fraction creeps in.
    if (!fraction.empty()) {
        const char first = fraction.front();
        const bool restZero = fraction.substr(1).find_first_not_of('0') == std::string_view::npos;
        // value is still without its sign, so the odd test also holds for negative input: -12.5
        // gives -12, -13.5 gives -14, and 12.501 gives 13.
        const bool up = first > '5' || (first == '5' && (!restZero || value % 2 == 1));
        if (up) ++value;
    }
    if (negative) value = -value;

    const std::int64_t lo = width == IntWidth::Int16 ? -32768 : -2147483648LL;
    const std::int64_t hi = width == IntWidth::Int16 ? 32767 : 2147483647LL;
    // Tested after rounding and sign: for Int16, 32767.5 becomes 32768 and is refused, while
    // -32768.5 becomes -32768 and fits.
    if (value < lo || value > hi) return NumberProblem::OutOfRange;
    return static_cast<std::int32_t>(value);
}

std::string IntegerToText(std::int32_t value) { return std::to_string(value); }
