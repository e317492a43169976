/*
 * Works out new display times for selected rows without writing to them: the caller gets a list of
 * changes or a refusal. ChangeTimes first sorts the rows into those that take part and those left
 * alone, then checks the request, and only then computes, so a refusal of the request comes before
 * any arithmetic. The results are rounded in one place, DivideHalfEvenWide, in 128-bit integers,
 * and no floating point is used. TotalTime reads times by the same tests, so both functions agree
 * on which rows are empty or no number.
 */
#include "BulkTimes.h"

#include "Numbers.h"

namespace {

// 64 bits are too few for Multiply: a factor's whole part can reach 21474836479, and times a scale
// of 10^9 that already passes the 64-bit range before the row's time is multiplied in.
__extension__ typedef __int128 Wide;

Wide DivideHalfEvenWide(Wide n, Wide d) {
    Wide q = n / d;
    Wide r = n % d;
    // C++ division cuts toward zero; this turns it into a floor with 0 <= r < d, so one rounding
    // test serves both signs. For -7 / 2, q = -3 and r = -1 become q = -4 and r = 1, an exact half
    // that stays at the even -4.
    if (r < 0) {
        r += d;
        --q;
    }
    if (2 * r > d || (2 * r == d && q % 2 != 0)) ++q;
    return q;
}

// The row's time as a number; nothing for an empty time or one that is no number.
std::optional<std::int64_t> TimeOf(const std::string& time) {
    const auto parsed = ParseInteger(time, IntWidth::Int32, ".");
    if (const auto* value = std::get_if<std::int32_t>(&parsed)) return *value;
    return std::nullopt;
}

// True for an empty time too, since nothing but blanks is found in it.
bool IsBlank(const std::string& time) { return time.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

std::int64_t DivideHalfEven(std::int64_t n, std::int64_t d) {
    // With d > 0 the quotient is never farther from 0 than n, so the narrowing loses nothing.
    return static_cast<std::int64_t>(DivideHalfEvenWide(n, d));
}

// Reads "0,75" with separator "," as whole 0, fraction 75, digits 2. The decimals stay an integer
// over a power of ten, so the factor is exact.
std::optional<TimeFactor> ParseTimeFactor(std::string_view text, std::string_view decimalSeparator) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    TimeFactor factor;
    std::size_t i = 0;
    int wholeDigits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++wholeDigits) {
        // Any factor beyond this makes every time but 0 too long; it is held as this bound.
        if (factor.whole <= kMostTime) factor.whole = factor.whole * 10 + (text[i] - '0');
    }
    if (i < text.size()) {
        // An empty separator would equal the empty substring at any place, so it is refused by
        // name: without a separator only whole numbers are read.
        if (decimalSeparator.empty() || text.substr(i, decimalSeparator.size()) != decimalSeparator)
            return std::nullopt;
        i += decimalSeparator.size();
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            // The tenth decimal refuses the text, even if it is a zero; this keeps 10^digits at
            // 10^9 or less.
            if (++factor.digits > 9) return std::nullopt;
            factor.fraction = factor.fraction * 10 + (text[i] - '0');
        }
        // Refuses leftover characters and a separator standing alone; "1." still reads as 1 and
        // ".5" as 0.5.
        if (i < text.size() || (wholeDigits == 0 && factor.digits == 0)) return std::nullopt;
    }
    if (wholeDigits == 0 && factor.digits == 0) return std::nullopt;
    return factor;
}

TimeChange ChangeTimes(const ActionRows& rows, const std::vector<int>& selected, const TimeRequest& request) {
    TimeChange change;
    // The rows that take part, with the time each stands for now.
    std::vector<std::pair<int, std::int64_t>> parts;
    std::int64_t fixed = 0;  // Total: what the empty rows left alone last
    for (int r : selected) {
        const std::string& time = rows.at(static_cast<std::size_t>(r)).Time;
        if (request.operation == TimeOperation::Clear) {
            // Clear needs no number, so it also empties times that are no number or hold only
            // blanks.
            if (!time.empty()) change.times.emplace_back(r, std::string());
            continue;
        }
        if (IsBlank(time)) {
            if (request.includeEmpty) {
                parts.emplace_back(r, request.defaultTime);
            } else {
                change.emptyLeft.push_back(r);
                // An empty row left alone still lasts the default time, so Total must take that
                // out of the asked value before sharing the rest.
                fixed += request.defaultTime;
            }
            continue;
        }
        if (const std::optional<std::int64_t> value = TimeOf(time)) {
            parts.emplace_back(r, *value);
        } else {
            change.otherLeft.push_back(r);
        }
    }
    if (request.operation == TimeOperation::Clear) {
        if (change.times.empty()) change.problem = TimeProblem::NothingToChange;
        return change;
    }
    if ((request.operation == TimeOperation::Set || request.operation == TimeOperation::Total) &&
        (request.value < 0 || request.value > kMostTime)) {
        // problemRow stays -1 here, which tells the caller that the asked value is at fault and
        // not a row.
        change.problem = TimeProblem::OutOfRange;
        return change;
    }
    if (parts.empty()) {
        change.problem = TimeProblem::NothingToChange;
        return change;
    }
    Wide sum = 0;
    for (const auto& part : parts) sum += part.second;
    // With value 1000 and two empty rows left alone at 100 each, 800 remain for the rows in parts.
    // A share of 0 is allowed and makes all of them 0.
    const Wide share = Wide(request.value) - fixed;
    if (request.operation == TimeOperation::Total) {
        if (share < 0) {
            change.problem = TimeProblem::OutOfRange;
            return change;
        }
        // The sum is the divisor below and must be above 0.
        if (sum <= 0) {
            change.problem = TimeProblem::NoRatio;
            return change;
        }
    }
    const TimeFactor& x = request.factor;
    const Wide scale = [&x] {
        Wide s = 1;
        for (int d = 0; d < x.digits; ++d) s *= 10;
        return s;
    }();
    Wide before = 0;  // Total: the share of the rows before this one, rounded
    Wide running = 0;
    for (const auto& [row, time] : parts) {
        Wide result = 0;
        switch (request.operation) {
            case TimeOperation::Set: result = request.value; break;
            case TimeOperation::Multiply:
                // The factor becomes one fraction over scale: 1.5 is 15 / 10, so a time of 5 gives
                // 75 / 10 = 7.5 and rounds to 8, while 3 gives 4.5 and rounds to 4.
                result = DivideHalfEvenWide(Wide(time) * (Wide(x.whole) * scale + x.fraction), scale);
                break;
            case TimeOperation::Total: {
                // Each row takes the rounded running share less what the rows before took, so
                // that the rounding never adds up to more or less than the total.
                running += time;
                // Three rows of 1 sharing 100 reach 33, 67 and 100 in turn, so they get 33, 34 and
                // 33. For the last row running equals sum, so upTo is exactly share.
                const Wide upTo = DivideHalfEvenWide(share * running, sum);
                result = upTo - before;
                before = upTo;
                break;
            }
            case TimeOperation::Clear: break;
        }
        // This must come before the cast to 32 bits below. One result out of range drops the
        // changes already gathered, so the caller never gets half a change.
        if (result < 0 || result > kMostTime) {
            change.times.clear();
            change.problem = TimeProblem::OutOfRange;
            change.problemRow = row;
            return change;
        }
        std::string text = IntegerToText(static_cast<std::int32_t>(result));
        // Compared as text, not as a number: a time with blanks around it is rewritten even if its
        // value stays the same.
        if (text != rows.at(static_cast<std::size_t>(row)).Time) change.times.emplace_back(row, std::move(text));
    }
    if (change.times.empty()) change.problem = TimeProblem::NothingToChange;
    return change;
}

TimeTotal TotalTime(const ActionRows& rows, const std::vector<int>& selected, std::int64_t defaultTime) {
    TimeTotal total;
    for (int r : selected) {
        const std::string& time = rows.at(static_cast<std::size_t>(r)).Time;
        ++total.rows;
        if (IsBlank(time)) {
            ++total.empty;
            total.total += defaultTime;
        } else if (const std::optional<std::int64_t> value = TimeOf(time)) {
            total.total += *value;
        } else {
            ++total.other;
        }
    }
    return total;
}
