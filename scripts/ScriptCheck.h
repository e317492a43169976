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
#include <unordered_set>

#include "SettingsRecord.h"

// The first line that did not compile, and what it carries.
struct ScriptProblem {
    std::string script;  // "zav_const.js" or "zav_action.js"
    int line = 0;        // 1-based line of that script
    int action = 0;      // the action number for an action line, 0 for a constants line
    // The setting's key name ("ZAV_Pet_Name") on a constants line; on an action line the
    // field ("Image", "Message", "Time") whose text alone breaks the line; empty when no one
    // text alone does.
    std::string field;
    // The engine's own message without the line of the one-line compile ("SyntaxError:
    // unterminated statement").
    std::string reason;

    bool operator==(const ScriptProblem&) const = default;
};

class ScriptCheck {
public:
    // Checks the constants lines, then the action lines, of the bytes BuildConstScript(record)
    // and BuildActionScript(record) gave; record names the fields of a failing action line.
    // nullopt when every line compiles. One engine heap serves one call. The lines that
    // compiled are kept until the next call, which compiles only the lines that differ (an
    // output after a small edit checks what changed).
    std::optional<ScriptProblem> Check(const SettingsRecord& record, std::string_view constBytes,
                                       std::string_view actionBytes);

private:
    std::unordered_set<std::string> m_compiled;
};
