// Display times of many rows at once: set, multiply, spread a total, clear; and the total of a
// selection as the page will run it. Only a time that reads as a number (as the settings'
// integers read: blanks around it, a fraction rounded with halves to the even neighbour) takes
// part; an empty time counts as the common action time where that is asked for.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "CellText.h"

// The longest display time a row holds, and the shortest.
inline constexpr std::int64_t kMostTime = 2147483647;

// A factor x >= 0 read from "1.5", "2", "0,75" (with that separator): x = whole + fraction /
// 10^digits, held exactly.
struct TimeFactor {
    std::int64_t whole = 0;
    std::int64_t fraction = 0;
    int digits = 0;
};
// Plain digits with at most one decimal separator and at most 9 digits after it, blanks at both
// ends ignored; nothing for anything else (a sign, an exponent, grouping).
std::optional<TimeFactor> ParseTimeFactor(std::string_view text, std::string_view decimalSeparator = ".");

enum class TimeOperation {
    Set,       // every time becomes value
    Multiply,  // every time t becomes t * factor, halves to even
    Total,     // the times keep their ratios and the selection lasts value in all
    Clear,     // every time becomes empty: the row lasts the common action time
};

struct TimeRequest {
    TimeOperation operation = TimeOperation::Set;
    std::int64_t value = 0;     // Set: the time; Total: the whole selection's time
    TimeFactor factor{};        // Multiply
    bool includeEmpty = false;  // an empty time takes part, read as defaultTime
    std::int64_t defaultTime = 0;
};

enum class TimeProblem {
    OutOfRange,  // a result (or the asked value) outside 0 .. kMostTime; row: the first such
    NoRatio,     // Total over times that add up to 0: there is no ratio to keep
    NothingToChange,
};

// The new times of the rows, or a refusal; either way the rows left alone and why.
struct TimeChange {
    std::vector<std::pair<int, std::string>> times;  // (row, new time) for each changed row
    std::vector<int> emptyLeft;                      // empty times left alone
    std::vector<int> otherLeft;                      // times that are no number, left alone
    std::optional<TimeProblem> problem;              // nothing changes when set
    int problemRow = -1;                             // OutOfRange: the row (0-based), -1 for the value
};

// The change the request makes to the selected rows (0-based, ascending). A row whose time is
// already the result is not in times.
TimeChange ChangeTimes(const ActionRows& rows, const std::vector<int>& selected, const TimeRequest& request);

// How long the selected rows last: the number of rows, the sum of their times with an empty
// time read as defaultTime, and the rows whose time is no number (not in the sum).
struct TimeTotal {
    int rows = 0;
    std::int64_t total = 0;
    int empty = 0;
    int other = 0;
};
TimeTotal TotalTime(const ActionRows& rows, const std::vector<int>& selected, std::int64_t defaultTime);

// n / d rounded to the nearest integer, an exact half to the even neighbour (d > 0).
std::int64_t DivideHalfEven(std::int64_t n, std::int64_t d);
