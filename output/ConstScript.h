// The constants script zav_const.js: the 23 basic settings and the fixed constants as script
// variables, 43 lines, CP932, CR LF after every line.
#pragma once

#include <string>
#include <string_view>

#include "SettingsRecord.h"

inline constexpr std::string_view kConstScriptName = "zav_const.js";

// JoinPath(ProgramFolder(), kConstScriptName).
std::string ConstScriptPath();

// The whole file as CP932 bytes, built in memory. Throws EncodeError naming the field when a
// text holds a character CP932 cannot hold or a line break (which would break the script).
std::string BuildConstScript(const SettingsRecord& record);

// The setting whose value stands on this line (1-based) of the constants script, or nullptr
// for a comment, an empty line or a fixed constant.
const SettingKey* ConstLineKey(int line);
// The line of key's setting as UTF-8 text without its line end, with text as the field's text
// (quoted as the field is): the line BuildConstScript writes, before encoding.
std::string ConstLineText(const SettingKey& key, std::string_view text);

// Replaces ConstScriptPath() with BuildConstScript(record), atomically. Throws EncodeError or
// FileError; the old file is then left as it was. The program itself writes through Output;
// this serves tests and benchmarks of the script alone.
void WriteConstScript(const SettingsRecord& record);
