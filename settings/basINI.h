// Access to the settings file zav_setting.ini in ProgramFolder, key by key, and its first-run
// template. Texts are UTF-8; the file is CP932.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Profile.h"

inline constexpr std::string_view kIniFileName = "zav_setting.ini";

// JoinPath(ProgramFolder(), "zav_setting.ini").
std::string IniFilePath();

// The value of key in section (see ProfileText::Read), decoded to UTF-8; the default when the
// file, the section or the key is missing. Reads the file on every call.
std::string ReadIni(const std::string& section, const std::string& key, const std::string& defaultValue);

// Stores value under key in section (see ProfileText::Write) and replaces the file atomically;
// creates the file when it is missing. Throws EncodeError when section, key or value holds a
// character CP932 cannot hold or a line break, FileError when the file cannot be written; the
// file is then left as it was.
void WriteIni(const std::string& section, const std::string& key, const std::string& value);

// The 30 lines of the first-run template as CP932 bytes, each line ending in CR LF.
std::string DefaultIniBytes();

// Writes the template to IniFilePath() when no file is there; an existing file is never
// touched. Throws FileError when the file cannot be created.
void CreateDefaultIni();

// The building blocks of the above, shared with loading and saving the whole record.

// The settings file's bytes as a profile: UTF-8 (its byte-order mark dropped) when
// LooksLikeUtf8 says so, CP932 otherwise.
ProfileText ParseIniBytes(std::string bytes);

// The value of key in section as UTF-8 text, or nullopt when the section or the key is
// missing. Bytes that are not text in the profile's encoding become U+FFFD, and *hadInvalid
// (when given) tells whether that happened.
std::optional<std::string> ReadIniValue(const ProfileText& profile, std::string_view section,
                                        std::string_view key, bool* hadInvalid = nullptr);

// Stores a UTF-8 value under key in section, in the profile's encoding. Throws EncodeError
// naming field (and the action number, 0 for none) when section, key or value holds a
// character CP932 cannot hold or a line break, which would split the line; the profile is
// then unchanged.
void WriteIniValue(ProfileText& profile, std::string_view section, std::string_view key,
                   std::string_view value, const std::string& field, int action = 0);

// The bytes to store: CP932, a UTF-8 profile converted whole. Throws EncodeError naming the
// line ("zav_setting.ini 12 行目") when a line holds a character CP932 cannot hold.
std::string IniFileBytes(const ProfileText& profile);
