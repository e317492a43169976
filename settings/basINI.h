// Access to the settings file zav_setting.ini in ProgramFolder, key by key, and its first-run
// template. Texts are UTF-8; the file keeps its encoding (SettingsText), CP932 when it has no
// byte-order mark.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view kIniFileName = "zav_setting.ini";

// JoinPath(ProgramFolder(), "zav_setting.ini").
std::string IniFilePath();

// The largest settings file that is read. The largest the program writes (501 actions and every
// text at the 1,024 bytes a value keeps) is about 1.6 MB in CP932, 3.2 MB in UTF-16 and 4.7 MB
// in UTF-8 when the texts are half-width katakana (three bytes each); a larger file is none of
// this program's.
inline constexpr std::size_t kMaxSettingsFileBytes = std::size_t(8) << 20;

// The settings file's bytes, or nullopt when there is none. Throws FileError when it cannot be
// read, is larger than kMaxSettingsFileBytes or is no regular file (ReadWholeFile), and with
// Kind::NoAnswer when the read has not ended within kStartReadDeadline (ReadWithin.h): no start
// or output waits without bound for a file on a share that does not answer.
std::optional<std::string> ReadSettingsFile();

// The value of key in section (see SettingsText::Read) as UTF-8; the default when the file,
// the section or the key is missing. Reads the file on every call. Only tests and benchmarks
// read key by key; the program loads the whole record at once (LoadSettings).
std::string ReadIni(const std::string& section, const std::string& key, const std::string& defaultValue);

// Stores value under key in section (see SettingsText::Write), in the file's encoding, and
// replaces the file atomically; creates a CP932 file when it is missing. Throws EncodeError
// when section, key or value holds a character CP932 cannot hold or a line break, FileError
// when the file cannot be written; the file is then left as it was. Only tests and benchmarks
// write key by key; the program writes all three files at once (PrepareOutput, WriteOutput).
void WriteIni(const std::string& section, const std::string& key, const std::string& value);

// The 30 lines of the first-run template as CP932 bytes, each line ending in CR LF.
std::string DefaultIniBytes();

// Writes the template to IniFilePath() when no file is there; an existing file is never
// touched. Throws FileError when the file cannot be created.
void CreateDefaultIni();
