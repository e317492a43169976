#include "SettingsRecord.h"

#include "Numbers.h"

namespace {

constexpr SettingKey Text(std::string_view name, StoredForm form, std::string_view value,
                          std::string SettingsRecord::*member) {
    return SettingKey{name, FieldType::Text, form, value, member, nullptr, nullptr};
}

constexpr SettingKey Int16(std::string_view name, std::string_view value,
                           std::int16_t SettingsRecord::*member) {
    return SettingKey{name, FieldType::Int16, StoredForm::Decimal, value, nullptr, member, nullptr};
}

constexpr SettingKey Int32(std::string_view name, std::string_view value,
                           std::int32_t SettingsRecord::*member) {
    return SettingKey{name, FieldType::Int32, StoredForm::Decimal, value, nullptr, nullptr, member};
}

using R = SettingsRecord;
constexpr auto Q = StoredForm::Quoted;

}  // namespace

const std::array<SettingKey, 23> kSettingKeys = {{
    Text("ZAV_Pet_Name", Q, "", &R::ZAV_Pet_Name),
    Int16("ZAV_Pet_Top", "60", &R::ZAV_Pet_Top),
    Int16("ZAV_Pet_Left", "10", &R::ZAV_Pet_Left),
    Int16("ZAV_Pet_Action_Count", "1", &R::ZAV_Pet_Action_Count),
    Text("ZAV_Pet_Use_Cookie", StoredForm::Bare, "1", &R::ZAV_Pet_Use_Cookie),
    Int16("ZAV_Pet_Cookie_Date", "30", &R::ZAV_Pet_Cookie_Date),
    Int32("ZAV_Pet_Default_Time", "10000", &R::ZAV_Pet_Default_Time),
    Text("ZAV_Pet_Default_Image", Q, "http://example.com/hoge1.gif", &R::ZAV_Pet_Default_Image),
    Text("ZAV_Pet_DD_Image", Q, "http://example.com/hoge2.gif", &R::ZAV_Pet_DD_Image),
    Int16("ZAV_Pet_Message_Left", "60", &R::ZAV_Pet_Message_Left),
    Int16("ZAV_Pet_Message_Top", "-60", &R::ZAV_Pet_Message_Top),
    Text("ZAV_Cookie_Count_Msg", Q, "回目の訪問<br>ありがとうございます～", &R::ZAV_Cookie_Count_Msg),
    Text("ZAV_AnchorMsg_Msg", Q, "ってなんだろう？", &R::ZAV_AnchorMsg_Msg),
    Text("ZAV_AnchorMsgAft_Msg", Q, "↓ここ行ってみる？<br>", &R::ZAV_AnchorMsgAft_Msg),
    Int32("ZAV_Act_S_time", "6000", &R::ZAV_Act_S_time),
    Int32("ZAV_Move_Spd", "400", &R::ZAV_Move_Spd),
    Int16("ZAV_NextAct_Pst", "50", &R::ZAV_NextAct_Pst),
    Text("ZAV_Msg_Border", Q, "1px solid black", &R::ZAV_Msg_Border),
    Text("ZAV_Msg_BackgroundColor", Q, "white", &R::ZAV_Msg_BackgroundColor),
    Text("ZAV_Msg_FontSize", Q, "9pt", &R::ZAV_Msg_FontSize),
    Text("ZAV_Msg_Width", Q, "120px", &R::ZAV_Msg_Width),
    Text("ZAV_Msg_Height", Q, "30px", &R::ZAV_Msg_Height),
    Text("ZAV_Cookie_Name", Q, "hoge_lumino_counter", &R::ZAV_Cookie_Name),
}};

const std::array<ActionKey, 4> kActionKeys = {{
    {"_Image", "Image", StoredForm::Quoted, "http://example.com/hoge3.gif", &ActionEntry::Image},
    {"_Message", "Message", StoredForm::Quoted, "サンプル", &ActionEntry::Message},
    {"_Move", "Move", StoredForm::Quoted, "0", &ActionEntry::Move},
    {"_Time", "Time", StoredForm::Bare, "", &ActionEntry::Time},
}};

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

IntWidth FieldWidth(const SettingKey& key) {
    return key.type == FieldType::Int16 ? IntWidth::Int16 : IntWidth::Int32;
}

std::optional<NumberProblem> SetIntegerFieldFromText(SettingsRecord& record, const SettingKey& key,
                                                     std::string_view text, std::string_view decimalSeparator) {
    const auto parsed = ParseInteger(text, FieldWidth(key), decimalSeparator);
    if (const auto* problem = std::get_if<NumberProblem>(&parsed)) return *problem;
    SetIntegerField(record, key, std::get<std::int32_t>(parsed));
    return std::nullopt;
}

std::string ActionKeyName(int n, const ActionKey& key) {
    std::string name = "Act";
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
