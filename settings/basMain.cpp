#include "basMain.h"

#include "Errors.h"
#include "FileIo.h"
#include "Numbers.h"
#include "basINI.h"

namespace {

constexpr std::string_view kMissingText = "（なし）";
constexpr std::string_view kEmptyText = "（空）";

class Loader {
public:
    Loader(const ProfileText& profile, std::vector<LoadNotice>& notices, std::string_view decimalSeparator)
        : m_profile(profile), m_notices(notices), m_decimalSeparator(decimalSeparator) {}

    // The key's text, or nullopt when it is missing; unreadable bytes are noted.
    std::optional<std::string> Read(std::string_view section, const std::string& key) {
        bool hadInvalid = false;
        std::optional<std::string> text = ReadIniValue(m_profile, section, key, &hadInvalid);
        if (hadInvalid) {
            const bool utf8 = m_profile.Encoding() == TextEncoding::Utf8;
            Note(key, utf8 ? "UTF-8 として読めないバイト" : "CP932 として読めないバイト", *text);
        }
        return text;
    }

    void LoadSetting(const SettingKey& key, SettingsRecord& record) {
        const std::string name(key.name);
        std::optional<std::string> text = Read(kSettingSection, name);
        if (key.type == FieldType::Text) {
            record.*key.text = std::move(text).value_or(std::string());
            return;
        }
        const std::optional<NumberProblem> problem = SetIntegerFieldFromText(record, key, text.value_or(std::string()), m_decimalSeparator);
        if (!problem) return;
        // A hand-edited or damaged file: the template's value keeps the program usable.
        const std::string_view found = !text ? kMissingText : text->empty() ? kEmptyText : std::string_view(*text);
        Note(name, found, key.templateValue);
        SetIntegerFieldFromText(record, key, key.templateValue);
    }

    void LoadActions(SettingsRecord& record) {
        if (record.ZAV_Pet_Action_Count > kActionSlots) {
            Note("ZAV_Pet_Action_Count", IntegerToText(record.ZAV_Pet_Action_Count), IntegerToText(kActionSlots));
            record.ZAV_Pet_Action_Count = kActionSlots;
        }
        for (int n = 1; n <= record.ZAV_Pet_Action_Count; ++n) {
            ActionEntry& entry = record.ActionTable[static_cast<std::size_t>(n - 1)];
            for (const ActionKey& key : kActionKeys) {
                entry.*key.member = Read(kActionSection, ActionKeyName(n, key)).value_or(std::string());
            }
        }
    }

    void Note(std::string_view key, std::string_view found, std::string_view used) {
        m_notices.push_back(LoadNotice{std::string(key), std::string(found), std::string(used)});
    }

private:
    const ProfileText& m_profile;
    std::vector<LoadNotice>& m_notices;
    std::string_view m_decimalSeparator;
};

void WriteRecord(ProfileText& profile, const SettingsRecord& record) {
    if (record.ZAV_Pet_Action_Count > kActionSlots) {
        throw ZavError("アクションは " + IntegerToText(kActionSlots) + " 個までしか保存できません（" +
                       IntegerToText(record.ZAV_Pet_Action_Count) + " 個あります）。");
    }
    for (const SettingKey& key : kSettingKeys) {
        const std::string name(key.name);
        WriteIniValue(profile, kSettingSection, name, StoredValue(FieldText(record, key), key.form), name);
    }
    std::string value;
    for (int n = 1; n <= record.ZAV_Pet_Action_Count; ++n) {
        const ActionEntry& entry = record.ActionTable[static_cast<std::size_t>(n - 1)];
        for (const ActionKey& key : kActionKeys) {
            StoredValueInto(value, entry.*key.member, key.form);
            WriteIniValue(profile, kActionSection, ActionKeyName(n, key), value, std::string(key.field), n);
        }
    }
}

std::string CurrentFileBytes() { return ReadWholeFile(IniFilePath()).value_or(std::string()); }

std::vector<LoadNotice> LoadProfile(const ProfileText& profile, SettingsRecord& record,
                                    std::string_view decimalSeparator) {
    std::vector<LoadNotice> notices;
    Loader loader(profile, notices, decimalSeparator);
    if (profile.Encoding() == TextEncoding::Utf8) {
        loader.Note(kIniFileName, "UTF-8 のファイル", "UTF-8 として読み込み、保存時に CP932 に変換");
    }
    for (const SettingKey& key : kSettingKeys) loader.LoadSetting(key, record);
    loader.LoadActions(record);
    return notices;
}

std::string EncodeProfile(ProfileText profile, const SettingsRecord& record) {
    WriteRecord(profile, record);
    return IniFileBytes(profile);
}

}  // namespace

std::vector<LoadNotice> LoadSettingsFrom(std::string_view fileBytes, SettingsRecord& record,
                                         std::string_view decimalSeparator) {
    return LoadProfile(ParseIniBytes(std::string(fileBytes)), record, decimalSeparator);
}

std::string EncodeSettingsFrom(std::string_view fileBytes, const SettingsRecord& record) {
    return EncodeProfile(ParseIniBytes(std::string(fileBytes)), record);
}

std::vector<LoadNotice> LoadSettings(SettingsRecord& record, std::string_view decimalSeparator) {
    return LoadProfile(ParseIniBytes(CurrentFileBytes()), record, decimalSeparator);
}

std::string EncodeSettingsFile(const SettingsRecord& record) {
    return EncodeProfile(ParseIniBytes(CurrentFileBytes()), record);
}

void SaveSettings(const SettingsRecord& record) { ReplaceFile(IniFilePath(), EncodeSettingsFile(record)); }

SettingsRecord TemplateRecord() {
    SettingsRecord record;
    LoadSettingsFrom(DefaultIniBytes(), record);
    return record;
}
