// The reader scripts and their result protocol, together: what runs in the engine beside the
// page's scripts to list their values, and the C++ side that takes that list apart. The
// reader's list is positional; both ends of it live in ReaderPrelude.cpp alone.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "JsEngine.h"

// The codes of zav_const.js that zav_action.js uses, each a distinct marker object while the
// actions are read, in the order of kMarkerNames.
enum class Marker { NoMove, Move, NoMessage, AnchorMsg, AnchorMsgAft, DefaultTime };
inline constexpr std::array<std::string_view, 6> kMarkerNames = {"ZAV_Type_NoMove",       "ZAV_Type_Move",
                                                                 "ZAV_Type_NoMessage",    "ZAV_Type_AnchorMsg",
                                                                 "ZAV_Type_AnchorMsgAft", "ZAV_Act_S_time"};

// One value the reader listed.
struct Value {
    enum class Tag { Undefined, String, Number, Marker, Other };
    Tag tag = Tag::Undefined;
    // String: the string; Number: the number's text; Other: what it is ("null", "true",
    // "object", "function", "symbol").
    std::string text;
    int marker = -1;  // Marker: the index in kMarkerNames

    std::optional<Marker> AsMarker() const;
    bool Is(Marker m) const { return AsMarker() == m; }
};

// What stood there, for the notice: a string in double quotes, a number's text, a marker's
// name, what else it is; empty for undefined.
std::string FoundText(const Value& value);

// The 23 variables that the heap's global scope holds, in the order of kSettingKeys, or why
// they could not be read (a getter that throws or does not end).
std::variant<std::vector<Value>, JsFailure> ReadConstValues(JsHeap& heap);

// Defines the six markers and the reader of `new BeActions()` in heap, before zav_action.js
// runs; the reader keeps its own references to the markers and to the built-ins it uses.
void DefineActionReader(JsHeap& heap);

struct ActionValues {
    bool object = false;  // the ActionN property is an object; else self is what it is
    Value self;
    Value image, message, move, time;
};

struct ActionList {
    long long total = 0;                // ActionN properties, N as the writer writes numbers
    long long run = 0;                  // the run Action1 .. Action<run> without a gap
    std::vector<ActionValues> actions;  // the run, at most kActionSlots of it
};

// Runs `new BeActions()` through the reader in heap (DefineActionReader first).
std::variant<ActionList, JsFailure> ReadActionValues(JsHeap& heap);

// One action line of zav_action.js run on its own, with `this` a fresh object, and what its
// ActionN is (BeAction the page's, or the writer's where the page has none).
std::variant<ActionValues, JsFailure> ReadActionLine(JsHeap& heap, int n, std::string_view line);

// The value of one expression standing in a script (a string literal, a number's text).
std::optional<Value> ValueOfExpression(JsHeap& heap, std::string_view expression);
