// The settings record and the one key table that load, save, the constants script and the
// window are driven by.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <optional>
#include <string_view>

#include "FileEncoding.h"
#include "Numbers.h"

inline constexpr int kActionSlots = 501;  // actions 1..501 live at indices 0..500

// One action. Move is "1" (walk toward the pointer) or "0" (stay); Message is the message or
// one of the selectors "0", "1", "2"; an empty Time means the action lasts ZAV_Act_S_time.
struct ActionEntry {
    std::string Image;
    std::string Message;
    std::string Move;
    std::string Time;

    bool operator==(const ActionEntry&) const = default;
};

using ActionSlots = std::array<ActionEntry, kActionSlots>;

// Everything the tool configures. Texts are UTF-8. Only ActionTable[0 .. count-1] is
// meaningful; slots behind the count keep whatever they last held.
struct SettingsRecord {
    std::string ZAV_Pet_Name;
    std::int16_t ZAV_Pet_Top = 0;
    std::int16_t ZAV_Pet_Left = 0;
    std::int16_t ZAV_Pet_Action_Count = 0;
    std::string ZAV_Pet_Use_Cookie;
    std::int16_t ZAV_Pet_Cookie_Date = 0;
    std::int32_t ZAV_Pet_Default_Time = 0;
    std::string ZAV_Pet_Default_Image;
    std::string ZAV_Pet_DD_Image;
    std::int16_t ZAV_Pet_Message_Left = 0;
    std::int16_t ZAV_Pet_Message_Top = 0;
    std::string ZAV_Cookie_Count_Msg;
    std::string ZAV_AnchorMsg_Msg;
    std::string ZAV_AnchorMsgAft_Msg;
    std::int32_t ZAV_Act_S_time = 0;
    std::int32_t ZAV_Move_Spd = 0;
    std::int16_t ZAV_NextAct_Pst = 0;
    std::string ZAV_Msg_Border;
    std::string ZAV_Msg_BackgroundColor;
    std::string ZAV_Msg_FontSize;
    std::string ZAV_Msg_Width;
    std::string ZAV_Msg_Height;
    std::string ZAV_Cookie_Name;
    ActionSlots ActionTable;
    // The settings file's encoding as it was loaded; the save keeps it.
    FileEncoding Encoding = FileEncoding::Cp932;

    bool operator==(const SettingsRecord&) const = default;
};

inline constexpr std::string_view kSettingSection = "SETTING";
inline constexpr std::string_view kActionSection = "ACTION";

enum class FieldType { Text, Int16, Int32 };

// How a value stands after the "=" in the settings file.
enum class StoredForm {
    Quoted,   // a double quote, the text, a double quote
    Decimal,  // the integer's decimal text
    Bare      // the text without quotes
};

// One key of section SETTING. Exactly one of text/int16/int32 is set, by type.
struct SettingKey {
    std::string_view name;  // key name, also the field's and the script variable's
    FieldType type;
    StoredForm form;
    std::string_view templateValue;  // the first-run template's value, without quotes
    std::string SettingsRecord::*text = nullptr;
    std::int16_t SettingsRecord::*int16 = nullptr;
    std::int32_t SettingsRecord::*int32 = nullptr;
};

// One of the four keys of an action in section ACTION: "Act", the number, then the suffix.
struct ActionKey {
    std::string_view suffix;  // "_Image", "_Message", "_Move", "_Time"
    std::string_view field;   // "Image", "Message", "Move", "Time"
    StoredForm form;
    std::string_view templateValue;  // action 1 of the first-run template, without quotes
    std::string ActionEntry::*member;
};

// The key table's own helpers.
namespace settings_detail {

constexpr SettingKey Text(std::string_view name, StoredForm form, std::string_view value,
                          std::string SettingsRecord::*member) {
    return SettingKey{.name = name, .type = FieldType::Text, .form = form, .templateValue = value, .text = member};
}

constexpr SettingKey Int16(std::string_view name, std::string_view value, std::int16_t SettingsRecord::*member) {
    return SettingKey{
        .name = name, .type = FieldType::Int16, .form = StoredForm::Decimal, .templateValue = value, .int16 = member};
}

constexpr SettingKey Int32(std::string_view name, std::string_view value, std::int32_t SettingsRecord::*member) {
    return SettingKey{
        .name = name, .type = FieldType::Int32, .form = StoredForm::Decimal, .templateValue = value, .int32 = member};
}

using R = SettingsRecord;
inline constexpr auto Q = StoredForm::Quoted;

}  // namespace settings_detail

// The 23 keys of section SETTING in their order (the file's, the template's, load and save).
inline constexpr std::array<SettingKey, 23> kSettingKeys = [] {
    using namespace settings_detail;
    return std::array<SettingKey, 23>{{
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
}();

// The four action keys in their order: Image, Message, Move, Time.
inline constexpr std::array<ActionKey, 4> kActionKeys = {{
    {"_Image", "Image", StoredForm::Quoted, "http://example.com/hoge3.gif", &ActionEntry::Image},
    {"_Message", "Message", StoredForm::Quoted, "サンプル", &ActionEntry::Message},
    {"_Move", "Move", StoredForm::Quoted, "0", &ActionEntry::Move},
    {"_Time", "Time", StoredForm::Bare, "", &ActionEntry::Time},
}};

// An action's field by identity, in kActionKeys' order; findings and refusals carry this
// instead of the field's name.
enum class ActionField { Image, Message, Move, Time };

constexpr const ActionKey& KeyOf(ActionField field) { return kActionKeys[static_cast<std::size_t>(field)]; }
// The field of one of kActionKeys' own entries.
constexpr ActionField FieldOf(const ActionKey& key) { return static_cast<ActionField>(&key - kActionKeys.data()); }

// Which text of the record something is about: a key of section SETTING, an action's field, or
// an action as a whole (no field). Neither key nor action: a text that is none of the record's.
struct FieldPlace {
    const SettingKey* key = nullptr;   // a basic setting
    int action = 0;                    // the action number (1-based), 0 for a basic setting
    std::optional<ActionField> field;  // the action's field, when one text is meant

    static FieldPlace Setting(const SettingKey& key) { return FieldPlace{&key, 0, std::nullopt}; }
    static FieldPlace Action(int n, std::optional<ActionField> field) { return FieldPlace{nullptr, n, field}; }

    bool operator==(const FieldPlace&) const = default;
};

// The key of section SETTING with this exact name, or nullptr.
const SettingKey* FindSettingKey(std::string_view name);

// The same, for a name known when compiling: a name that is no key does not compile.
consteval const SettingKey& SettingKeyNamed(std::string_view name) {
    for (const SettingKey& key : kSettingKeys) {
        if (key.name == name) return key;
    }
    throw "no key of section SETTING has this name";
}

// The field's value as text: a text field as it is, an integer field as decimal text.
std::string FieldText(const SettingsRecord& record, const SettingKey& key);

// Sets an integer field; the value must fit the field's width (callers have checked it).
void SetIntegerField(SettingsRecord& record, const SettingKey& key, std::int32_t value);

// The width of an integer field.
IntWidth FieldWidth(const SettingKey& key);

// Reads text as the integer field's number (ParseInteger with the field's width) and stores it.
// When the text is no such number the field is left as it was and the problem is returned.
std::optional<NumberProblem> SetIntegerFieldFromText(SettingsRecord& record, const SettingKey& key,
                                                     std::string_view text, std::string_view decimalSeparator = ".");

// "Act" + n + suffix, n as plain decimal digits.
inline constexpr std::string_view kActionKeyPrefix = "Act";
std::string ActionKeyName(int n, const ActionKey& key);

// The text as it stands after the "=": quoted forms get one pair of double quotes.
std::string StoredValue(std::string_view text, StoredForm form);
// The same into out, replacing its contents, so that a caller storing many values reuses one
// buffer.
void StoredValueInto(std::string& out, std::string_view text, StoredForm form);
