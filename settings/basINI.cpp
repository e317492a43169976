#include "basINI.h"

#include <initializer_list>

#include "Cp932.h"
#include "Errors.h"
#include "FileIo.h"
#include "ReadWithin.h"
#include "SettingsRecord.h"
#include "SettingsText.h"

namespace {

void AppendLine(std::string& text, std::initializer_list<std::string_view> parts) {
    for (std::string_view part : parts) text += part;
    text += "\r\n";
}

}  // namespace

std::string IniFilePath() { return JoinPath(ProgramFolder(), kIniFileName); }

std::optional<std::string> ReadSettingsFile() {
    const std::string path = IniFilePath();
    std::optional<std::optional<std::string>> bytes = ReadWholeFileWithin(path, kMaxSettingsFileBytes);
    if (!bytes) {
        throw FileError(path, "no answer within " + std::to_string(kStartReadDeadline.count()) + " ms",
                        FileError::Action::Read, FileError::Kind::NoAnswer);
    }
    return *std::move(bytes);
}

std::string ReadIni(const std::string& section, const std::string& key, const std::string& defaultValue) {
    std::optional<std::string> bytes = ReadSettingsFile();
    if (!bytes) return defaultValue;
    return SettingsText(*std::move(bytes)).Read(section, key).value_or(defaultValue);
}

void WriteIni(const std::string& section, const std::string& key, const std::string& value) {
    const std::string path = IniFilePath();
    SettingsText text(ReadSettingsFile().value_or(std::string()));
    // A key of section SETTING is one of the record's texts; any other is the file's own.
    text.Write(section, key, value,
               FieldPlace{section == kSettingSection ? FindSettingKey(key) : nullptr, 0, std::nullopt});
    ReplaceFileAtomically(path, text.Bytes());
}

std::string DefaultIniBytes() {
    std::string text;
    AppendLine(text, {"[", kSettingSection, "]"});
    for (const SettingKey& key : kSettingKeys) {
        AppendLine(text, {key.name, "=", StoredValue(key.templateValue, key.form)});
    }
    // No parts leave just the CR LF, the blank line between the two sections.
    AppendLine(text, {});
    AppendLine(text, {"[", kActionSection, "]"});
    for (const ActionKey& key : kActionKeys) {
        // The template holds action 1 alone, so the number is fixed.
        AppendLine(text, {ActionKeyName(1, key), "=", StoredValue(key.templateValue, key.form)});
    }
    return EncodeCp932(text);
}

void CreateDefaultIni() {
    const std::string path = IniFilePath();
    if (FileExists(path)) return;
    ReplaceFileAtomically(path, DefaultIniBytes());
}
