// Settings records for property tests, pseudo-random but the same for the same seed on every
// platform. Each is a record the output command can write: texts that CP932 holds, on one line,
// "0" or "1" for the cookie and move choices, 0 to 501 actions. The texts also stand as they
// are between the double quotes of a script (a backslash only as `\"`, `\\`, `\'` or `\n`), so
// that the scripts written from the record parse.
#pragma once

#include <cstdint>
#include <string>

#include "SettingsRecord.h"

class RecordGenerator {
public:
    explicit RecordGenerator(std::uint32_t seed) : m_state(seed * 2654435761u + 1u) {}

    // A record with every setting and action drawn afresh; slots behind the count are empty.
    SettingsRecord Next();

    // A text of 0 to maxChars pieces: ASCII, kana, kanji, full-width and half-width forms, ～ ↓ ①,
    // markup, blanks (also at the ends), and the escapes above.
    std::string Text(int maxChars);

    // An action Time: empty, or a number as a user types one (1500, -1, 0, 1e3, 0x1F, 1.5, 007).
    std::string Time();

    // A number in [0, bound).
    std::uint32_t Below(std::uint32_t bound);

private:
    std::uint32_t NextBits();

    std::uint64_t m_state;
};

// Where the parts of the two records that are in use differ: the 23 settings, the count and
// actions 1..count; empty when they are the same. Names the first few differences.
std::string RecordDifference(const SettingsRecord& expected, const SettingsRecord& actual);
