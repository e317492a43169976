// Conversions between texts and the integer fields of the settings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

enum class IntWidth { Int16, Int32 };

enum class NumberProblem {
    Empty,      // nothing but blanks
    NotNumber,  // not an optionally signed decimal number
    OutOfRange  // a number, but not within the field's range after rounding
};

// A decimal number with optional sign ("+" or "-"), decimal digits and an optional fraction
// after decimalSeparator; spaces and tabs at both ends ignored; the fraction rounded to the
// nearest integer, an exact half to the even neighbour (12.5 -> 12, 13.5 -> 14). No grouping,
// exponent or prefix is accepted. The result must fit the width: -32768..32767 or
// -2147483648..2147483647.
std::variant<std::int32_t, NumberProblem> ParseInteger(std::string_view text, IntWidth width,
                                                       std::string_view decimalSeparator = ".");

// Plain decimal digits, "-" before a negative number, nothing else (60, -60, 10000).
std::string IntegerToText(std::int32_t value);
