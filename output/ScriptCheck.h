// Whether the page can read the two generated scripts. Each line of zav_const.js and each
// action line of zav_action.js is a statement of its own, so each is compiled on its own by
// the embedded engine (nothing is run), as the page sees it: decoded from CP932 first, so that
// a CP932 trail byte 0x5C is part of its character and not a backslash. Texts are written as
// the user typed them, nothing escaped: a quote or a final backslash that ends a string early
// makes its line fail, a deliberate \" or " + ZAV_Pet_Name + " does not.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ScriptText.h"
#include "SettingsRecord.h"

// The first line that did not compile, and what it carries.
struct ScriptProblem {
    std::string script;  // kConstScriptName or kActionScriptName
    int line = 0;        // 1-based line of that script
    // The setting on a constants line (none on a fixed line); on an action line the action,
    // with the field (Image, Message, Time) whose text alone breaks the line, when one does.
    FieldPlace place;
    // The engine's own message without the line of the one-line compile ("SyntaxError:
    // unterminated statement").
    std::string reason;

    bool operator==(const ScriptProblem&) const = default;
};

// Checks the constants lines, then the action lines, of the bytes BuildConstScript(record) and
// BuildActionScript(record) gave; record names the fields of a failing action line. nullopt
// when every line compiles. A line whose texts are plain (see TextNeedsEngine) is built from
// pieces that always parse and needs no engine; every other line is compiled, in one heap
// made for this call when the first such line comes.
std::optional<ScriptProblem> CheckScripts(const SettingsRecord& record, std::string_view constBytes,
                                          std::string_view actionBytes);
