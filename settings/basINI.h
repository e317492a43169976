// Access to the settings file zav_setting.ini in ProgramFolder, key by key, and its first-run
// template. Texts are UTF-8; the file is CP932.
#pragma once

#include <string>

// JoinPath(ProgramFolder(), "zav_setting.ini").
std::string IniFilePath();

// The value of key in section (see ProfileText::Read), decoded to UTF-8; the default when the
// file, the section or the key is missing. Reads the file on every call.
std::string ReadIni(const std::string& section, const std::string& key, const std::string& defaultValue);

// Stores value under key in section (see ProfileText::Write) and replaces the file atomically;
// creates the file when it is missing. Throws EncodeError when section, key or value holds a
// character CP932 cannot hold, FileError when the file cannot be written; the file is then
// left as it was.
void WriteIni(const std::string& section, const std::string& key, const std::string& value);

// The 30 lines of the first-run template as CP932 bytes, each line ending in CR LF.
std::string DefaultIniBytes();

// Writes the template to IniFilePath() when no file is there; an existing file is never
// touched. Throws FileError when the file cannot be created.
void CreateDefaultIni();
