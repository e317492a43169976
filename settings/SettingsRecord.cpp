/*
 * Converts fields of the settings record to text and back, driven by the key table: a SettingKey
 * carries a member pointer, and its type decides which of the three is followed. Integers given as
 * text are parsed to the field's width before they are stored. The action key names and the quoted
 * or bare values of the settings file are also built here.
 */
#include "SettingsRecord.h"

#include "Errors.h"
#include "Numbers.h"

const SettingKey* FindSettingKey(std::string_view name) {
    for (const SettingKey& key : kSettingKeys) {
        if (key.name == name) return &key;
    }
    return nullptr;
}

std::string FieldText(const SettingsRecord& record, const SettingKey& key) {
    switch (key.type) {
        case FieldType::Text: return record.*key.text;
        case FieldType::Int16: return IntegerToText(record.*key.int16);
        case FieldType::Int32: return IntegerToText(record.*key.int32);
    }
    return {};
}

void SetIntegerField(SettingsRecord& record, const SettingKey& key, std::int32_t value) {
    if (key.type == FieldType::Int16) {
        record.*key.int16 = static_cast<std::int16_t>(value);
    } else if (key.type == FieldType::Int32) {
        record.*key.int32 = value;
    }
}

IntWidth FieldWidth(const SettingKey& key) { return key.type == FieldType::Int16 ? IntWidth::Int16 : IntWidth::Int32; }

std::optional<NumberProblem> SetIntegerFieldFromText(SettingsRecord& record, const SettingKey& key,
                                                     std::string_view text, std::string_view decimalSeparator) {
    // Parsing to the field's own width comes first, because SetIntegerField narrows to 16 bits
    // without a check.
    const auto parsed = ParseInteger(text, FieldWidth(key), decimalSeparator);
    if (const auto* problem = std::get_if<NumberProblem>(&parsed)) return *problem;
    SetIntegerField(record, key, std::get<std::int32_t>(parsed));
    return std::nullopt;
}

// For n = 12 and the suffix "_Image" the name is "Act12_Image".
std::string ActionKeyName(int n, const ActionKey& key) {
    std::string name(kActionKeyPrefix);
    name += IntegerToText(n);
    name += key.suffix;
    return name;
}

std::string StoredValue(std::string_view text, StoredForm form) {
    std::string value;
    StoredValueInto(value, text, form);
    return value;
}

void StoredValueInto(std::string& out, std::string_view text, StoredForm form) {
    // text must not point into out, which is emptied before text is read.
    out.clear();
    if (form != StoredForm::Quoted) {
        out += text;
        return;
    }
    out.reserve(text.size() + 2);
    out += '"';
    out += text;
    out += '"';
}

void CheckActionCount(const SettingsRecord& record) {
    // kActionSlots is 501, so a count of 501 passes and 502 throws.
    if (record.ZAV_Pet_Action_Count > kActionSlots) throw ActionCountError(record.ZAV_Pet_Action_Count);
}
