/*
 * Draws pseudo-random settings records from one 64-bit state and reports where two records differ.
 * Each random choice goes through NextBits, so the order and number of draws decide the result:
 * one more draw anywhere changes what follows it. Next and RecordDifference both walk
 * kSettingKeys, so an entry added there is both filled and compared.
 */
#include "RecordGenerator.h"

#include <array>
#include <string_view>

#include "basMain.h"

namespace {

// Pieces are appended whole, so the four escapes never leave a lone backslash or a bare double
// quote. In CP932 the second byte of 表 is 0x5C, the code of a backslash, which tells byte-wise
// handling of escapes from handling by character.
constexpr std::array<std::string_view, 40> kPieces = {
    "a",  "Z",  "7",  " ",  " ",  "-",  "_",  ".",  "/",    ":",    "'",   "<br>", "#",  "%",
    "(",  ")",  "=",  "&",  "あ", "ぴ", "よ", "吉", "漢",   "字",   "表",  "示",   "ア", "ン",
    "ー", "１", "Ａ", "～", "↓",  "①",  "ｱ",  "ﾊﾟ", "\\\"", "\\\\", "\\'", "\\n",
};

// Kept as text because the spelling counts: 007 read as a number and written back would be 7, and
// 0x1F would be 31.
constexpr std::array<std::string_view, 9> kTimes = {"1500", "-1",  "0",    "1e3",       "0x1F",
                                                    "1.5",  "007", "6000", "2147483647"};

}  // namespace

std::uint32_t RecordGenerator::NextBits() {
    // SplitMix64: fixed arithmetic, so every platform draws the same records.
    m_state += 0x9E3779B97F4A7C15ull;
    // Mixing works on a copy, so the state itself moves only by the fixed step.
    std::uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

// A bound of 0 returns before any draw, which avoids a division by zero and leaves the state as it
// was.
std::uint32_t RecordGenerator::Below(std::uint32_t bound) { return bound == 0 ? 0 : NextBits() % bound; }

std::string RecordGenerator::Text(int maxChars) {
    std::string text;
    // The extra 1 makes maxChars itself possible: 12 gives lengths 0 to 12. It must not be
    // negative, as -2 would wrap to a bound of 4294967295.
    const std::uint32_t length = Below(static_cast<std::uint32_t>(maxChars) + 1);
    for (std::uint32_t i = 0; i < length; ++i) text += kPieces[Below(kPieces.size())];
    return text;
}

std::string RecordGenerator::Time() {
    switch (Below(4)) {
        case 0: return {};
        case 1: return std::string(kTimes[Below(kTimes.size())]);
        // Cases 2 and 3, half of the draws, give a plain number from 0 to 99999.
        default: return std::to_string(Below(100000));
    }
}

SettingsRecord RecordGenerator::Next() {
    SettingsRecord record;
    for (const SettingKey& key : kSettingKeys) {
        switch (key.type) {
            case FieldType::Text: record.*key.text = Text(12); break;
            // The low 16 bits cover the whole int16 range: 0xFFFF becomes -1.
            case FieldType::Int16: record.*key.int16 = static_cast<std::int16_t>(NextBits() & 0xFFFF); break;
            case FieldType::Int32: record.*key.int32 = static_cast<std::int32_t>(NextBits()); break;
        }
    }
    // Set after the loop, so that a random text drawn for this field would be replaced.
    record.ZAV_Pet_Use_Cookie = Below(2) ? "1" : "0";
    // Mostly short lists, now and then a full one.
    const int count = Below(8) == 0 ? kActionSlots - static_cast<int>(Below(3)) : static_cast<int>(Below(12));
    // One draw in eight gives kActionSlots less 0 to 2, the others give 0 to 11.
    record.ZAV_Pet_Action_Count = static_cast<std::int16_t>(count);
    for (int i = 0; i < count; ++i) {
        ActionEntry& entry = record.ActionTable[static_cast<std::size_t>(i)];
        entry.Image = Text(8);
        const std::uint32_t kind = Below(5);
        entry.Message = kind < 3 ? std::to_string(kind) : Text(10);
        entry.Move = Below(2) ? "1" : "0";
        entry.Time = Time();
    }
    return record;
}

std::string RecordDifference(const SettingsRecord& expected, const SettingsRecord& actual) {
    std::string difference;
    int shown = 0;
    const auto note = [&](const std::string& what, const std::string& want, const std::string& got) {
        // Differences past the fifth are counted but not written: seven give five lines and "and 2
        // more".
        if (++shown <= 5) difference += what + ": expected [" + want + "] got [" + got + "]\n";
    };
    for (const SettingKey& key : kSettingKeys) {
        const std::string want = FieldText(expected, key);
        const std::string got = FieldText(actual, key);
        if (want != got) note(std::string(key.name), want, got);
    }
    const int count = expected.ZAV_Pet_Action_Count;
    // Actions are compared only when both counts agree. The bound on n keeps the index inside the
    // table even for a count that is too large.
    for (int n = 1; n <= count && n <= kActionSlots && count == actual.ZAV_Pet_Action_Count; ++n) {
        const ActionEntry& want = expected.ActionTable[static_cast<std::size_t>(n - 1)];
        const ActionEntry& got = actual.ActionTable[static_cast<std::size_t>(n - 1)];
        for (const ActionKey& key : kActionKeys) {
            if (want.*key.member != got.*key.member) note(ActionKeyName(n, key), want.*key.member, got.*key.member);
        }
    }
    if (shown > 5) difference += "and " + std::to_string(shown - 5) + " more\n";
    return difference;
}
