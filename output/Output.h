// The output: the settings file and the two scripts from one record. Every check is made and
// all three files are built in memory first (EncodeOutput); only then are they replaced, in
// order (WriteOutput). The window reads its controls into the record, calls both and shows
// the one result; the Japanese wording of every refusal is the window's.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Errors.h"
#include "ScriptCheck.h"
#include "SettingsRecord.h"

struct OutputFile {
    std::string path;
    std::string bytes;
};

// The settings file, zav_const.js and zav_action.js, in the order they are replaced.
using OutputFiles = std::array<OutputFile, 3>;

// Why EncodeOutput wrote nothing and built nothing.
struct OutputRefusal {
    enum class Kind {
        LoadFailed,      // the start-up could not read the settings file (file): the record holds
                         // the template's values, which would overwrite the user's
        TooManyActions,  // the count is above the table's slots (count)
        Unencodable,     // a text holds a character CP932 cannot hold (place, text)
        LineBreak,       // a text holds CR or LF, which would split its line (place, text)
        ScriptSyntax,    // a script line does not compile (script, place, line, text, reason)
        Unreadable       // the settings file cannot be read now (file)
    };

    Kind kind;
    FieldPlace place;  // the text refused; for ScriptSyntax it may name only the action, or nothing
    // Unencodable and LineBreak: the character (UTF-8); ScriptSyntax: the field's whole text.
    std::string text;
    std::string script;             // ScriptSyntax: the script's file name
    int line = 0;                   // ScriptSyntax: the 1-based line in that script
    int count = 0;                  // TooManyActions: the record's action count
    std::string reason;             // ScriptSyntax: the engine's message
    std::optional<FileError> file;  // LoadFailed and Unreadable
};

using EncodedOutput = std::variant<OutputFiles, OutputRefusal>;

// The three files' bytes for record, or why there are none; writes nothing. loadFailure: why
// the start-up could not read the settings file, nullopt when it was read (or did not exist).
// The checks, in order: the failed load; the action count; every text encodable and without
// a line break (settings file, then scripts); the settings file readable now; every line of
// both scripts compiling (CheckScripts). Never throws for
// a refusal; std::bad_alloc passes.
EncodedOutput EncodeOutput(const SettingsRecord& record, const std::optional<FileError>& loadFailure);

// What WriteOutput did.
struct OutputReport {
    enum class Stage {
        Done,     // all three replaced and made durable
        Check,    // a file cannot be replaced (read-only, not a regular file, a link loop):
                  // nothing was written
        Replace,  // replacing a file failed; the files before it were replaced
        Sync      // all three were replaced, but making the folder durable failed
    };
    Stage stage = Stage::Done;
    std::vector<std::string> written;  // the paths replaced, in order
    std::optional<FileError> failure;  // what stopped it, unless Done
};

// CheckReplaceable on all three files before the first write; then ReplaceFileAtomically on each in
// order, stopping at the first failure; then, once after the last rename, SyncFolder on each
// folder they were renamed in (ReplacedFolder), so that "done" is never told before the files
// are durable. Never throws FileError.
OutputReport WriteOutput(const OutputFiles& files);
