// What the two script writers share: the rights notice, and the texts they carry into a
// script line as CP932 bytes.
#pragma once

#include <span>
#include <string>
#include <string_view>

// Line 2 of both scripts.
inline constexpr std::string_view kRightsNotice =
    "//ZAV Setting  Copyright (C) 2026 ZAV Setting developers. All rights reserved.";

inline constexpr std::string_view kLineEnd = "\r\n";

// Appends the CP932 bytes of a text that the script carries exactly as stored. Throws
// EncodeError naming field (and the action number, 0 for a basic setting) when the text holds
// a character CP932 cannot hold or a line break; out is then unchanged.
void AppendScriptText(std::string& out, std::string_view text, const std::string& field, int action = 0);

// The fixed lines, each followed by CR LF, as CP932 bytes.
std::string EncodeFixedLines(std::span<const std::string_view> lines);
