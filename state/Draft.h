// The window's whole state as a draft: what a user typed and arranged, in a file of its own
// format, so that a crash, a kill or a logout loses none of it. The bytes are the draft's own
// (UTF-8, length-prefixed, ended by a check sum); nothing in them is ever run or escaped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// The four texts of a list row or of the action editor as the action keeps them: image,
// message, move ("1" or "0"), time.
using DraftRow = std::array<std::string, 4>;

// Everything the window holds that a user can change.
struct WindowState {
    // Each basic setting by its key name, with the text its control shows (a number box may
    // hold anything a user typed).
    std::vector<std::pair<std::string, std::string>> fields;
    std::vector<DraftRow> rows;
    DraftRow editor;
    int editIndex = 0;

    bool operator==(const WindowState&) const = default;
};

struct Draft {
    std::string folder;        // the site folder it belongs to, canonical
    std::int64_t savedAt = 0;  // milliseconds since 1970-01-01 UTC
    WindowState state;
};

// The format this program writes; a draft of a higher version is a later program's.
inline constexpr int kDraftVersion = 1;
// No draft is larger: a bigger file is set aside unread (501 rows of long texts stay far below).
inline constexpr std::size_t kDraftLimit = 64u << 20;
// The most rows a draft may hold (the list's count is 16-bit).
inline constexpr std::size_t kDraftRowLimit = 32767;

std::string EncodeDraft(const Draft& draft);

// Why a draft's bytes were not taken.
enum class DraftProblem {
    Truncated,  // it ends before its end mark: a write cut short
    Garbled,    // its form or check sum is wrong, or a text is not UTF-8
    TooLarge,   // over kDraftLimit
    Newer       // written by a later version of the program
};

// The draft in bytes, or why not. Never throws for any input; reads at most what bytes holds.
std::variant<Draft, DraftProblem> DecodeDraft(std::string_view bytes);

// What an earlier state changes in the window: the basic settings whose texts differ (by key
// name, in the window's order) and the rows, matched by position: added and removed at the
// end, changed in the rows both hold.
struct StateDifference {
    std::vector<std::string> fields;
    int added = 0;
    int removed = 0;
    int changed = 0;

    bool None() const { return fields.empty() && added == 0 && removed == 0 && changed == 0; }
};

// How to goes from from; the editor's texts and EditIndex are no part of it.
StateDifference CompareStates(const WindowState& from, const WindowState& to);
