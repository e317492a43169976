// Reading the settings back from the two scripts, for a folder that holds zav_const.js and
// zav_action.js but no settings file (a new PC, a lost file, scripts edited on the server).
//
// The contract: the scripts are untrusted. They run in the embedded engine only, and only in a
// child process (this program started again with an internal option) under one deadline for
// the whole import (kScriptDeadline, ScriptChild.h), a memory limit and a large stack set by the system; the
// child starts no window system. Whatever the child answers is checked here, value by value,
// before it reaches the record. What cannot be read takes the first-run template's value and
// is a finding; a child that crashes, runs out of time or memory, or answers garbage is one
// finding. The import never fails, and returns within the deadline and a little more.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Errors.h"
#include "ScriptChild.h"
#include "SettingsRecord.h"

enum class ScriptFile { Const, Action };

// The largest script the import reads, several times what the writers write for 501 actions
// of the longest texts; a larger file is a finding (TooLarge) and is not read.
inline constexpr std::size_t kMaxScriptBytes = std::size_t(16) << 20;

// One thing that could not be read as it stood, and what is used in its place.
struct ImportFinding {
    enum class Kind {
        Unreadable,         // the file could not be read (file says why; none: it is missing)
        BadBytes,           // the file holds bytes that are not CP932; they read as U+FFFD
        Syntax,             // the script does not compile; found is the engine's message
        Thrown,             // running it threw; found is the engine's message
        Timeout,            // it ran past the deadline and was stopped
        OutOfMemory,        // it needed more memory than the engine could get
        Missing,            // the variable, the action or its field has no value
        WrongKind,          // a value of a kind the field does not take
        NotInteger,         // a number with a fraction (or NaN) for an integer field
        OutOfRange,         // an integer outside its field's range
        Gap,                // Action<action> is missing while higher ones exist; those are left out
        TooMany,            // more actions than the table has slots; the first 501 are read
        CountDiffers,       // ZAV_Pet_Action_Count is not the number of actions BeActions gives
        BadText,            // a string that is no valid text or holds a character CP932 cannot hold
        TooLong,            // a text longer than the settings file keeps; used is its cut form
        TooLarge,           // the file is larger than kMaxScriptBytes and was not read (file: its size)
        AsWritten,          // the action's line does not run (found: why); its texts are taken as
                            // they stand in the writer's layout
        ReaderTimedOut,     // the reading as a whole passed the deadline and was ended
        ReaderOutOfMemory,  // the reading as a whole ran out of memory
        ReaderCrashed       // the reading ended abnormally or gave an answer that does not read
    };

    Kind kind;
    ScriptFile script;
    // The setting, or the action (1-based) and its field, that the finding is about; nothing
    // for a finding about a whole file.
    FieldPlace place{};
    bool actionList = false;  // about the action list as a whole (BeActions)
    // What stood there: a string in double quotes, a number's text, a marker's name
    // ("ZAV_Type_Move"), "null", "true", "object", "function", "symbol"; for Gap the number of
    // actions left out, for TooMany and CountDiffers the number found; for a failed run the
    // engine's message; empty for Missing.
    std::string found{};
    std::string used{};  // the value used instead, as the record holds it
    // Unreadable and TooLarge: why the file could not be read.
    std::optional<FileError> file = std::nullopt;

    bool operator==(const ImportFinding&) const = default;
};

struct ImportResult {
    SettingsRecord record;  // the template where nothing could be read
    std::vector<ImportFinding> findings;
};

// Reads the 23 settings from what zav_const.js declares and the actions from `new BeActions()`
// of zav_action.js, both given as their CP932 bytes (nullopt: the file could not be read).
// zav_action.js runs in a fresh heap that holds what zav_const.js declares, except that
// ZAV_Type_NoMove, ZAV_Type_Move, ZAV_Type_NoMessage, ZAV_Type_AnchorMsg,
// ZAV_Type_AnchorMsgAft and ZAV_Act_S_time are six distinct marker objects, so that each
// argument maps back without guessing: a marker to "0"/"1" (Move), "0"/"1"/"2" (Message) or
// the empty Time; a string to its text; a number (Time) to its text. Integers must fit their
// fields. The count is the number of ActionN properties, which run from 1 without a gap (at
// most 501 are read).
// Where a value stands in a line laid out exactly as the writers lay it out, and that line
// gives the value the engine found, the text comes from the line as it stands (`\"` stays
// `\"`, a Time of 1e3 stays 1e3), so that the scripts written again are the same bytes.
// Runs the child; deadline is kScriptDeadline but for tests.
ImportResult ImportScripts(std::optional<std::string_view> constBytes, std::optional<std::string_view> actionBytes,
                           std::chrono::milliseconds deadline = kScriptDeadline);

// ImportScripts on ConstScriptPath() and ActionScriptPath(), which the child reads itself, so
// that a file slow to read counts within the deadline. A file that cannot be read is a finding
// (Unreadable, or TooLarge) and reads as no script.
ImportResult ImportScriptFiles(std::chrono::milliseconds deadline = kScriptDeadline);

// The bytes of a script for the import, at most kMaxScriptBytes; nullopt with a finding
// (Unreadable, TooLarge) in findings when it cannot be read or is larger.
std::optional<std::string> ReadScriptFile(const std::string& path, ScriptFile script,
                                          std::vector<ImportFinding>& findings);

// Whether the start offers to read the settings back from zav_const.js and zav_action.js: both
// are there, and zav_setting.ini is missing (NoSettingsFile), or is still the untouched
// first-run template while the scripts are not the template's own (TemplateOnly). A start that
// was offered the scripts and ended without an output leaves just the template, and the scripts
// still hold the user's settings, so the next start offers them again.
// Throws FileError when zav_setting.ini is there but cannot be read.
enum class ImportOffer { None, NoSettingsFile, TemplateOnly };
ImportOffer OfferedImport();
