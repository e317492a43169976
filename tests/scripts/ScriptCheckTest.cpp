/*
 * Checks that ScriptCheck finds the generated script line that a user's text has broken. A record
 * is turned into the constants script and the action script, both go to Check together with the
 * record, and the answer is nullopt or a ScriptProblem with file, line, action, field and reason.
 * The texts stand unescaped between quotes in the scripts, so quotes and backslashes can end a
 * string early or join expressions on purpose. Other tests reuse one ScriptCheck over several
 * records, because it keeps what it learned from earlier checks.
 */
#include "ScriptCheck.h"

#include <gtest/gtest.h>

#include "ActionScript.h"
#include "ConstScript.h"
#include "CoreTestSupport.h"
#include "ScriptRecords.h"

namespace {

// Builds both scripts from the record that is passed along, so text and record cannot disagree
// about which value a line holds.
std::optional<ScriptProblem> CheckRecord(ScriptCheck& check, const SettingsRecord& record) {
    return check.Check(record, BuildConstScript(record), BuildActionScript(record));
}

// One text put into the template's record: a basic setting by key name, or "Image",
// "Message", "Time" of action 2 of three.
struct TextCase {
    std::string name;
    std::string field;
    std::string text;
    std::optional<ScriptProblem> problem;  // the line that must be refused; nullopt: accepted
};

// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

SettingsRecord RecordWith(const TextCase& c) {
    SettingsRecord record = TemplateRecord();
    record.ZAV_Pet_Action_Count = 3;
    for (int n = 1; n <= 3; ++n) {
        record.ActionTable[static_cast<std::size_t>(n - 1)] = {"a" + std::to_string(n) + ".gif", "msg", "1", "100"};
    }
    // The name is looked up among the basic settings first, then among the action fields. It must
    // be spelt as in one of those tables, as an unknown name leaves the record unchanged.
    if (const SettingKey* key = FindSettingKey(c.field)) {
        record.*key->text = c.text;
        return record;
    }
    for (const ActionKey& key : kActionKeys) {
        // Index 1 is action 2. The actions before and after it stay valid, so a problem reported
        // for a neighbour shows up as a wrong line.
        if (key.field == c.field) record.ActionTable[1].*key.member = c.text;
    }
    return record;
}

// Action 0 marks a line that belongs to no action. The reason stays empty because the test clears
// it before comparing.
ScriptProblem ConstLine(int line, const std::string& key) { return {"zav_const.js", line, 0, key, {}}; }
ScriptProblem SecondAction(const std::string& field) { return {"zav_action.js", 20, 2, field, {}}; }

const TextCase kTextCases[] = {
    {"QuoteEndsTheNameEarly", "ZAV_Pet_Name", "ぴよ\"吉", ConstLine(3, "ZAV_Pet_Name")},
    {"FinalBackslashSwallowsTheQuote", "ZAV_Cookie_Name", "counter\\", ConstLine(30, "ZAV_Cookie_Name")},
    {"QuoteInTheLastSettingLine", "ZAV_Msg_Height", "1\"", ConstLine(27, "ZAV_Msg_Height")},
    {"BareCookieFlagThatIsNoExpression", "ZAV_Pet_Use_Cookie", "1 1", ConstLine(7, "ZAV_Pet_Use_Cookie")},
    {"EscapedQuotes", "ZAV_Pet_Name", "ぴよ\\\"吉\\\"", std::nullopt},
    {"EscapedFinalBackslash", "ZAV_Pet_Name", "ぴよ\\\\", std::nullopt},
    {"NameJoinedOnPurpose", "ZAV_Cookie_Count_Msg", "ようこそ\" + ZAV_Pet_Name + \"さん", std::nullopt},
    {"Markup", "ZAV_AnchorMsg_Msg", "<a href='x'>ここ</a><br>", std::nullopt},
    // ソ and 表 end in the byte 5C in CP932, which must not read as a backslash.
    {"TrailByte5CBeforeTheQuote", "ZAV_Pet_Name", "ソ表", std::nullopt},
    {"QuoteInAnImage", "Image", "a\".gif", SecondAction("Image")},
    {"BackslashEndingAMessage", "Message", "またね\\", SecondAction("Message")},
    {"TimeThatOpensAComment", "Time", "100 /*", SecondAction("Time")},
    {"TimeThatIsNoExpression", "Time", "100ms", SecondAction("Time")},
    {"TimeAsAnExpression", "Time", "ZAV_Act_S_time * 2", std::nullopt},
    {"MessageJoinedOnPurpose", "Message", "\" + ZAV_Pet_Name + \"です", std::nullopt},
    {"TrailByte5CEndingAnImage", "Image", "表", std::nullopt},
};

class ScriptCheckText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ScriptCheckText, RefusesExactlyTheLinesThatDoNotParse) {
    const TextCase& c = GetParam();
    ScriptCheck check;

    std::optional<ScriptProblem> problem = CheckRecord(check, RecordWith(c));

    if (!c.problem) {
        // The streamed reason is evaluated only when the comparison fails, and then problem holds
        // a value.
        EXPECT_EQ(problem, std::nullopt) << problem->reason;
        return;
    }
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->reason.find("SyntaxError"), std::string::npos) << problem->reason;
    // The engine counts lines within the piece it was given, so its own "(line" note must be cut
    // from the reason; the line field carries the number in the file.
    EXPECT_EQ(problem->reason.find("(line"), std::string::npos) << "the line is the file's: " << problem->reason;
    problem->reason.clear();
    EXPECT_EQ(*problem, *c.problem);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptCheckText, ::testing::ValuesIn(kTextCases), CaseName());

TEST(ScriptCheck, RecordsOfTheScriptTestsPass) {
    ScriptCheck check;

    EXPECT_EQ(CheckRecord(check, TemplateRecord()), std::nullopt);
    EXPECT_EQ(CheckRecord(check, FullActionsRecord()), std::nullopt);
    EXPECT_EQ(CheckRecord(check, TrickyRecord()), std::nullopt);
}

// The second check remembers the first one's lines: a line that changed since must still be
// compiled, also when it changed back and forth.
TEST(ScriptCheck, ChangedLineIsCheckedAgain) {
    ScriptCheck check;
    SettingsRecord record = FullActionsRecord();
    ASSERT_EQ(CheckRecord(check, record), std::nullopt);

    // Index 499 is action 500. The text is x and one backslash, which escapes the closing quote of
    // its string.
    record.ActionTable[499].Image = "x\\";
    const std::optional<ScriptProblem> broken = CheckRecord(check, record);
    record.ActionTable[499].Image = "x.gif";
    const std::optional<ScriptProblem> mended = CheckRecord(check, record);
    // The same broken text as the first time: a refused line must not be remembered as passed, and
    // the whole problem, reason included, must come out equal.
    record.ActionTable[499].Image = "x\\";
    const std::optional<ScriptProblem> brokenAgain = CheckRecord(check, record);

    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->line, kFirstActionLine + 499);
    EXPECT_EQ(broken->action, 500);
    EXPECT_EQ(broken->field, "Image");
    EXPECT_EQ(mended, std::nullopt);
    EXPECT_EQ(brokenAgain, broken);
}

// Only the action lines stand alone; slots behind the count are no lines of the file.
TEST(ScriptCheck, SlotsBehindTheCountAreNotChecked) {
    ScriptCheck check;
    SettingsRecord record = TemplateRecord();
    // A lone quote would break its line if this slot were written to the script.
    record.ActionTable[1].Image = "\"";

    EXPECT_EQ(CheckRecord(check, record), std::nullopt);
    // A negative count must pass as well, without the broken slot being reached.
    record.ZAV_Pet_Action_Count = -1;
    EXPECT_EQ(CheckRecord(check, record), std::nullopt);
}

}  // namespace
