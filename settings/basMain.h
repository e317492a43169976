// Loading the settings record from the settings file and saving it back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "FileEncoding.h"
#include "SettingsRecord.h"

// Something LoadSettings found wrong in the file and what it uses instead, for the window to
// show once at start. Texts are UTF-8.
struct LoadNotice {
    enum class Kind {
        Missing,          // an integer key is not in the file
        Empty,            // an integer key's value is empty
        NotNumber,        // an integer key's value is not a number
        OutOfRange,       // a number outside the field's range
        UnreadableBytes,  // bytes that are not text in the file's encoding, read as U+FFFD
        TooManyActions,   // an action count above the 501 slots
        NegativeCount,    // an action count below 0
        Cut               // a text longer than a read gives back (kMaxValueBytes): its start is used
    };

    FieldPlace place;  // the key: a basic setting's, or an action's field (Act3_Image)
    Kind kind;
    std::string found;  // the value as it stands in the file (empty when missing)
    std::string used;   // what the record holds now

    bool operator==(const LoadNotice&) const = default;
};

// What a load found, beside the record it filled.
struct SettingsLoad {
    FileEncoding encoding = FileEncoding::Cp932;  // how the file was read (record.Encoding too)
    bool mayBeUtf8 = false;  // read as CP932, but the bytes are valid UTF-8 with multi-byte characters
    std::vector<LoadNotice> notices;
};

// Fills record from IniFilePath(): the 23 keys of SETTING in their order, then actions
// 1..count of ACTION into ActionTable[0..count-1]; slots behind the count are not touched.
// record.Encoding becomes the file's encoding: its byte-order mark's, or for a file without
// one unmarked (Cp932, or Utf8 when the user said so). Reads the file once. Never fails on a
// damaged or hand-edited file: an integer key that is missing, empty, not a number or out of
// range takes the template's value; a count above 501 loads the first 501 actions and a count
// below 0 becomes 0 (no action, as the window and the page see it); bytes that are not text in
// the file's encoding become U+FFFD. Each such finding is returned. A missing file loads like
// an empty one. Throws FileError only when the file exists but cannot be read. Numbers are read
// with decimalSeparator, the user's, as the output command reads the window's.
SettingsLoad LoadSettings(SettingsRecord& record, std::string_view decimalSeparator = ".",
                          FileEncoding unmarked = FileEncoding::Cp932);

// The bytes SaveSettings would write: the current file (or nothing) with the 23 keys and the
// 4 x count action keys written in order by WriteIni's rules, all in memory, in the encoding
// the file has (a file without a byte-order mark, or a missing one, in record.Encoding).
// Exactly what the key-by-key writes would leave. Throws ActionCountError when the count is
// above kActionSlots, and EncodeError naming the text and the character when a text holds a
// character CP932 cannot hold or a line break.
std::string EncodeSettingsFile(const SettingsRecord& record);

// Replaces the settings file with EncodeSettingsFile(record), atomically, one read and one
// write. Throws EncodeError, ActionCountError or FileError; the file is then left as it was.
// The program itself writes through Output (all three files or none); this serves tests and
// benchmarks of the settings file alone.
void SaveSettings(const SettingsRecord& record);

// The record a first start loads: the first-run template read back as LoadSettings reads it
// (the 23 keys and action 1, count 1).
SettingsRecord TemplateRecord();

// LoadSettings and EncodeSettingsFile on file bytes in memory instead of the file (empty
// bytes: no file). They throw what their file versions throw, FileError aside.
SettingsLoad LoadSettingsFrom(std::string_view fileBytes, SettingsRecord& record,
                              std::string_view decimalSeparator = ".", FileEncoding unmarked = FileEncoding::Cp932);
std::string EncodeSettingsFrom(std::string_view fileBytes, const SettingsRecord& record);
