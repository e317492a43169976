/*
 * Builds two fixed settings records, one that fills every action slot and one made of awkward
 * values. Both start from TemplateRecord() and overwrite only chosen fields, so a setting not
 * assigned here keeps the template's value and follows any change to it. The records are returned
 * by value, so a test may alter its own freely.
 */
#include "ScriptRecords.h"

#include <string>
#include <utility>

#include "basMain.h"

SettingsRecord FullActionsRecord() {
    SettingsRecord record = TemplateRecord();
    record.ZAV_Pet_Action_Count = kActionSlots;
    const std::string messages[] = {"0", "1", "2", "こんにちは<br>よろしくね～", ""};
    for (int i = 0; i < kActionSlots; ++i) {
        const std::string n = std::to_string(i + 1);
        ActionEntry& entry = record.ActionTable[static_cast<std::size_t>(i)];
        entry.Image = std::string("http://example.com/pet/").append(n).append(".gif");
        // The cycles of 7, 5, 2 and 3 share no factor, so every combination of message, move and
        // time comes up within 210 actions. With i = 6, action 7 gets its numbered Japanese
        // message, Move "0" and an empty Time.
        entry.Message = i % 7 == 6 ? std::string("アクション").append(n).append("です") : messages[i % 5];
        entry.Move = std::string(i % 2 ? "1" : "0");
        entry.Time = i % 3 ? std::to_string(1000 + i) : "";
    }
    return record;
}

SettingsRecord TrickyRecord() {
    using R = SettingsRecord;
    SettingsRecord record = TemplateRecord();
    const std::pair<std::string R::*, std::string_view> texts[] = {
        {&R::ZAV_Pet_Name, "  ｻﾞﾌﾞ 'ちゃん'  "},
        {&R::ZAV_Pet_Use_Cookie, "0"},
        {&R::ZAV_Pet_Default_Image, ""},
        {&R::ZAV_Pet_DD_Image, "<img src='x'>"},
        {&R::ZAV_Cookie_Count_Msg, "回目～<br>４回目↓①"},
        {&R::ZAV_AnchorMsg_Msg, " "},
        {&R::ZAV_AnchorMsgAft_Msg, "ｱｲｳｴｵ ﾊﾟﾋﾟﾌﾟ"},
        {&R::ZAV_Msg_Border, "1px solid 'black'"},
        {&R::ZAV_Cookie_Name, ""},
    };
    for (const auto& [member, text] : texts) record.*member = std::string(text);
    record.ZAV_Pet_Top = -32768;
    record.ZAV_Pet_Left = 32767;
    record.ZAV_Pet_Cookie_Date = 0;
    record.ZAV_Pet_Default_Time = 2147483647;
    record.ZAV_Pet_Message_Left = -1;
    // The smallest 32-bit value, written as a subtraction because 2147483648 alone does not fit an
    // int and its negation would have a wider type.
    record.ZAV_Act_S_time = -2147483647 - 1;
    const ActionEntry actions[] = {
        {"", "", "", ""},
        {" a.gif ", " 0", "x", "5000"},
        {"b.gif", "00", "移動しない", " 250 "},
        {"c.gif", "0 ", "1", "0"},
        {"ﾃｽﾄ.gif", "０", "0", ""},
        {"d.gif", "<br>'引用'<br>", " 0", "-1"},
        {"e.gif", "0", "0", "10"},
        {"f.gif", "1", "1", ""},
        {"g.gif", "2", "", "7"},
        {"h.gif", "↓ここ～４", "00", ""},
    };
    record.ZAV_Pet_Action_Count = static_cast<std::int16_t>(std::size(actions));
    // Only the slots within the count are overwritten here.
    for (std::size_t i = 0; i < std::size(actions); ++i) record.ActionTable[i] = actions[i];
    // A slot behind the count that must not reach the script.
    record.ActionTable[std::size(actions)] = {"old.gif", "古い", "1", "1"};
    return record;
}
