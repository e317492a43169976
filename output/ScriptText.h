// What the two script writers share: the rights notice and their fixed lines as CP932 bytes.
// Texts from the record go into a line through EncodeCp932Line (Cp932.h).
#pragma once

#include <span>
#include <string>
#include <string_view>

// Line 2 of both scripts.
inline constexpr std::string_view kRightsNotice =
    "//ZAV Setting  Copyright (C) 2026 ZAV Setting developers. All rights reserved.";

inline constexpr std::string_view kLineEnd = "\r\n";

// The fixed lines, each followed by CR LF, as CP932 bytes.
std::string EncodeFixedLines(std::span<const std::string_view> lines);
