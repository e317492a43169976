// What the two script writers share: the writer's note and their fixed lines as CP932 bytes.
// Texts from the record go into a line through EncodeCp932Line (Cp932.h).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "SettingsRecord.h"

// Line 2 of both scripts: what wrote the file. The same on every output, so that a comparison
// of two outputs shows only what changed; no claim over the user's own page files.
inline constexpr std::string_view kWriterNote = "// ZAV Setting " ZAV_PRODUCT_VERSION " で書き出しました";

inline constexpr std::string_view kLineEnd = "\r\n";

// The fixed lines, each followed by CR LF, as CP932 bytes.
std::string EncodeFixedLines(std::span<const std::string_view> lines);

// Whether a text, put into its place in a script line by the writers, could change how the
// line parses: quoted (form Quoted), a text with a double quote, a backslash, a control
// character or a JavaScript line terminator (U+2028, U+2029) could; bare (a cookie flag, an
// action time), anything but a plain decimal number (0, or digits not starting with 0) could.
bool TextNeedsEngine(std::string_view text, StoredForm form);
