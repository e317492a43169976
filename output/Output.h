// The output: the settings file and the two scripts from one record, in two calls. The window
// reads its controls into the record and calls PrepareOutput, which makes every check and
// builds all three files in memory, writing nothing; its one outcome is the files, a refusal,
// or a question for the user. With the files (the question answered yes) it calls
// WriteOutput, which replaces them in order. The Japanese wording of every outcome is the
// window's.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Errors.h"
#include "FileIo.h"
#include "PageRun.h"
#include "ScriptCheck.h"
#include "ScriptChild.h"
#include "SettingsRecord.h"
#include "StateFolder.h"

struct OutputFile {
    std::string path;
    std::string bytes;
};

// The three files of one output.
struct OutputFiles {
    OutputFile settings;      // zav_setting.ini
    OutputFile constScript;   // zav_const.js
    OutputFile actionScript;  // zav_action.js

    // The three in the order they are replaced: the settings file, then the scripts.
    std::array<std::reference_wrapper<const OutputFile>, 3> InOrder() const {
        return {settings, constScript, actionScript};
    }
};

// The paths of those three files in ProgramFolder(), in the order they are replaced.
std::array<std::string, 3> OutputPaths();

// One of the three files that is a symbolic link (Windows: a reparse point) leading out of the
// folder, and the file it finally leads to.
struct LeavingLink {
    std::string path;
    std::string target;

    bool operator==(const LeavingLink&) const = default;
};

// The files of OutputPaths() whose links lead out of their folder (LinkTargetOutsideFolder), in
// order; empty when every one is a file of the folder. The window asks before the output writes
// through one; the start tells them.
std::vector<LeavingLink> LinksLeavingFolder();

// A script in the folder that is not what the loaded settings would write (an import the user
// declined, a script edited by hand or on the server, another site's): the first output asks
// before it replaces one.
struct ForeignScript {
    std::string path;
    int actions = 0;  // the actions the script lists (zav_action.js; 0 for zav_const.js)

    bool operator==(const ForeignScript&) const = default;
};

// The scripts of ConstScriptPath() and ActionScriptPath() that are there and hold other bytes
// than BuildConstScript and BuildActionScript give for record, in that order. None when record
// cannot be written at all (the output then refuses anyway) or a script cannot be read.
std::vector<ForeignScript> ForeignScripts(const SettingsRecord& record);

// Why the output writes nothing.
struct OutputRefusal {
    enum class Kind {
        LoadFailed,      // the start-up could not read the settings file (file): the record holds
                         // the template's values, which would overwrite the user's
        TooManyActions,  // the count is above the table's slots (count)
        Unreadable,      // the settings file cannot be read now (file)
        Unencodable,     // a text holds a character CP932 cannot hold (place, text)
        LineBreak,       // a text holds CR or LF, which would split its line (place, text)
        TooLong,         // a text is longer than the settings file gives back, kMaxValueBytes of
                         // CP932 (place, count: its bytes)
        ScriptSyntax,    // a script line does not compile (script, place, line, text, reason)
        PageRun          // the page's run of the scripts did not end well (pageRun)
    };

    Kind kind;
    FieldPlace place{};  // the text refused; for ScriptSyntax it may name only the action, or nothing
    // Unencodable and LineBreak: the character (UTF-8); ScriptSyntax: the field's whole text.
    std::string text{};
    std::string script{};             // ScriptSyntax: the script's file name
    int line = 0;                     // ScriptSyntax: the 1-based line in that script
    int count = 0;                    // TooManyActions: the record's action count; TooLong: the bytes
    std::string reason{};             // ScriptSyntax: the engine's message
    std::optional<FileError> file{};  // LoadFailed and Unreadable
    // PageRun: TimedOut, OutOfMemory or Crashed (a throw is a question, not a refusal).
    PageRunProblem::Kind pageRun = PageRunProblem::Kind::Crashed;
};

// The scripts throw when the page runs them. A page may define a name the scripts use, so the
// user decides: the files are written as they are only when the answer is yes.
struct OutputQuestion {
    PageRunProblem problem;  // kind Throws
    OutputFiles files;
};

using PreparedOutput = std::variant<OutputFiles, OutputRefusal, OutputQuestion>;

// The output of record, checked and built in memory; writes nothing. loadFailure: why the
// start-up could not read the settings file, nullopt when it was read (or did not exist).
// The checks, in the order they are made, the first that fails being the outcome:
//   1. the failed load (LoadFailed);
//   2. the action count (TooManyActions);
//   3. the settings file readable now (Unreadable), whose other sections the new one keeps;
//   4. every text encodable and without a line break (Unencodable, LineBreak): the settings
//      file's, then the scripts';
//   5. every line of both scripts compiling (ScriptSyntax; CheckScripts);
//   6. the scripts run as the page runs them (RunAsPage), where a text can change what they
//      do: a throw is the question, no end or no answer the refusal PageRun.
// Never throws for a refusal; std::bad_alloc passes.
PreparedOutput PrepareOutput(const SettingsRecord& record, const std::optional<FileError>& loadFailure,
                             std::chrono::milliseconds pageDeadline = kScriptDeadline);

// Checks 1 to 5 alone: the files, or the refusal. For the tests and benchmarks that want the
// bytes an output writes without the page's run.
using EncodedOutput = std::variant<OutputFiles, OutputRefusal>;
EncodedOutput EncodeOutput(const SettingsRecord& record, const std::optional<FileError>& loadFailure);

// What WriteOutput did.
struct OutputReport {
    enum class Stage {
        Done,     // all three replaced and made durable
        Check,    // a file cannot be replaced (read-only, not a regular file, a link loop):
                  // nothing was written
        Keep,     // the files it would replace could not be kept first: nothing was written
        Replace,  // replacing a file failed; the files before it were replaced
        Sync      // all three were replaced, but making the folder durable failed
    };
    Stage stage = Stage::Done;
    std::vector<std::string> written;  // the paths replaced, in order
    std::optional<FileError> failure;  // what stopped it, unless Done
    bool kept = false;                 // the replaced files were kept as a generation
};

// Writes what PrepareOutput built: CheckReplaceable on all three files before the first write;
// then, with keep, the files there are kept as one generation of keep's earlier states (none
// when no file there would get other bytes); then ReplaceFileAtomically on each in order
// (InOrder), stopping at the first failure; then, once after the last rename, SyncFolder on each
// folder they were renamed in (ReplacedFolder), so that "done" is never told before the files
// are durable. The generation counts only when all of this is done; a failed output keeps none.
// A link that leads out of the folder is written through only with OutsideLink::Follow (the
// user said so); else it stops the output at the check with nothing written
// (Kind::LinkLeavesFolder). Never throws FileError.
OutputReport WriteOutput(const OutputFiles& files, OutsideLink outside = OutsideLink::Refuse, SiteState* keep = nullptr,
                         StateClock::time_point now = StateClock::now());
