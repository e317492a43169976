// Loading the settings record from the settings file and saving it back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "SettingsRecord.h"

// Something LoadSettings found wrong in the file and how it dealt with it, for the window to
// show once at start. Texts are UTF-8 and Japanese where they are the system's own.
struct LoadNotice {
    std::string key;    // the key ("ZAV_Pet_Top", "Act3_Image"), or the file's name
    std::string found;  // what stood in the file
    std::string used;   // what is used now instead

    bool operator==(const LoadNotice&) const = default;
};

// Fills record from IniFilePath(): the 23 keys of SETTING in their order, then actions
// 1..count of ACTION into ActionTable[0..count-1]; slots behind the count are not touched.
// Reads the file once. Never fails on a damaged or hand-edited file: an integer key that is
// missing, empty, not a number or out of range takes the template's value; a count above 501
// loads the first 501 actions; bytes that are not CP932 become U+FFFD; a file saved as UTF-8
// is read as UTF-8. Each such finding is returned. A missing file loads like an empty one.
// Throws FileError only when the file exists but cannot be read. Numbers are read with
// decimalSeparator, the user's, as the output command reads the window's.
std::vector<LoadNotice> LoadSettings(SettingsRecord& record, std::string_view decimalSeparator = ".");

// The bytes SaveSettings would write: the current file (or nothing) with the 23 keys and the
// 4 x count action keys written in order by WriteIni's rules, all in memory. Exactly what the
// key-by-key writes would leave. A file that was saved as UTF-8 comes back as CP932.
// Throws EncodeError naming the field (or the action number and field) and the character
// when a text holds a character CP932 cannot hold or a line break, and ZavError when the
// count is above 501 (the table has no more slots).
std::string EncodeSettingsFile(const SettingsRecord& record);

// Replaces the settings file with EncodeSettingsFile(record), atomically, one read and one
// write. Throws EncodeError or FileError; the file is then left as it was.
void SaveSettings(const SettingsRecord& record);

// The record a first start loads: the first-run template read back as LoadSettings reads it
// (the 23 keys and action 1, count 1).
SettingsRecord TemplateRecord();

// LoadSettings and EncodeSettingsFile on file bytes in memory instead of the file (empty
// bytes: no file). They throw what their file versions throw, FileError aside.
std::vector<LoadNotice> LoadSettingsFrom(std::string_view fileBytes, SettingsRecord& record,
                                         std::string_view decimalSeparator = ".");
std::string EncodeSettingsFrom(std::string_view fileBytes, const SettingsRecord& record);
