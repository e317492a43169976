// The action script zav_action.js: BeActions with one property per action, and BeAction.
// 31 + count lines, CP932, CR LF after every line.
#pragma once

#include <string>
#include <string_view>

#include "SettingsRecord.h"

inline constexpr std::string_view kActionScriptName = "zav_action.js";

// JoinPath(ProgramFolder(), kActionScriptName).
std::string ActionScriptPath();

// The whole file as CP932 bytes, built in memory from actions 1..ZAV_Pet_Action_Count (none
// when the count is below 1). Throws ActionCountError when the count is above kActionSlots, and
// EncodeError naming the action and its field when a text holds a character CP932 cannot hold
// or a line break (which would break the script).
std::string BuildActionScript(const SettingsRecord& record);

// Action n stands on line kFirstActionLine + n - 1, after the fixed opening lines.
inline constexpr int kFirstActionLine = 19;

// The line of action n alone, as BuildActionScript writes it: CP932 bytes and CR LF. Throws
// EncodeError as BuildActionScript does.
std::string BuildActionLine(const ActionEntry& entry, int n);
// Action line n for entry as UTF-8 text without its line end: the line BuildActionScript
// writes, before encoding.
std::string ActionLineText(const ActionEntry& entry, int n);

// How the writer puts an action's texts into its line, the rules every reader of the line
// shares. Only the exact one-character texts are selectors; " 0", "00" or "０" are messages.
// A message "0", "1" or "2" is a selector, written as its code (ZAV_Type_NoMessage,
// ZAV_Type_AnchorMsg, ZAV_Type_AnchorMsgAft).
bool IsMessageSelector(std::string_view message);
// An empty time is written as the default, ZAV_Act_S_time.
bool IsDefaultTime(std::string_view time);
// Whether the field's text goes into the line as it stands: not the move, which is written as
// a code (ZAV_Type_NoMove for "0", else ZAV_Type_Move), nor a selector message, nor an empty
// time.
bool IsWrittenAsText(ActionField field, std::string_view text);

// Replaces ActionScriptPath() with BuildActionScript(record), atomically. Throws EncodeError,
// ActionCountError or FileError; the old file is then left as it was. The program itself
// writes through Output; this serves tests and benchmarks of the script alone.
void WriteActionScript(const SettingsRecord& record);
