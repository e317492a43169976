/*
 * Checks that a text which breaks its line in one of the two generated scripts is refused with the
 * file, line and field it came from, and that harmless or deliberately joined texts pass. Each
 * text case goes into a template record, both scripts are built from it, and the problem found is
 * compared without its reason. A second group pins TextNeedsEngine, the rule that lets plain text
 * skip the JavaScript engine: one test lists its verdicts, another compiles texts it calls plain
 * to show that the engine agrees.
 */
#include "ScriptCheck.h"

#include <gtest/gtest.h>

#include "ActionScript.h"
#include "ConstScript.h"
#include "Cp932.h"
#include "JsEngine.h"
#include "CoreTestSupport.h"
#include "ScriptRecords.h"

namespace {

std::optional<ScriptProblem> CheckRecord(const SettingsRecord& record) {
    return CheckScripts(record, BuildConstScript(record), BuildActionScript(record));
}

// One text put into the template's record: a basic setting by key name, or "Image",
// "Message", "Time" of action 2 of three.
struct TextCase {
    std::string name;
    std::string field;
    std::string text;
    std::optional<ScriptProblem> problem;  // the line that must be refused; nullopt: accepted
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

// Action 2 sits between two plain rows, so a problem blamed on a neighbour shows up. The field
// must be a known key name or an action field: any other matches nothing and leaves the record
// plain.
SettingsRecord RecordWith(const TextCase& c) {
    SettingsRecord record = TemplateRecord();
    record.ZAV_Pet_Action_Count = 3;
    for (int n = 1; n <= 3; ++n) {
        record.ActionTable[static_cast<std::size_t>(n - 1)] = {"a" + std::to_string(n) + ".gif", "msg", "1", "100"};
    }
    if (const SettingKey* key = FindSettingKey(c.field)) {
        // The key carries a pointer to member, and -> binds tighter than .*, so this reads as
        // record.*(key->text).
        record.*key->text = c.text;
        return record;
    }
    for (const ActionKey& key : kActionKeys) {
        if (key.field == c.field) record.ActionTable[1].*key.member = c.text;
    }
    return record;
}

ScriptProblem ConstLine(int line, const std::string& key) { return {"zav_const.js", line, PlaceOf(key), {}}; }
ScriptProblem SecondAction(const std::string& field) { return {"zav_action.js", 20, PlaceOf(field, 2), {}}; }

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
    std::optional<ScriptProblem> problem = CheckRecord(RecordWith(c));

    if (!c.problem) {
        // gtest evaluates the streamed reason only when the check fails, which is just when
        // problem holds a value; anywhere else this dereference would need a test first.
        EXPECT_EQ(problem, std::nullopt) << problem->reason;
        return;
    }
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->reason.find("SyntaxError"), std::string::npos) << problem->reason;
    EXPECT_EQ(problem->reason.find("(line"), std::string::npos) << "the line is the file's: " << problem->reason;
    problem->reason.clear();
    EXPECT_EQ(*problem, *c.problem);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptCheckText, ::testing::ValuesIn(kTextCases), CaseName());

TEST(ScriptCheck, RecordsOfTheScriptTestsPass) {
    EXPECT_EQ(CheckRecord(TemplateRecord()), std::nullopt);
    EXPECT_EQ(CheckRecord(FullActionsRecord()), std::nullopt);
    EXPECT_EQ(CheckRecord(TrickyRecord()), std::nullopt);
}

// A line left to the plain-text rule must parse whatever the text: every text the rule calls
// plain is compiled here in each quoted and bare place, and the engine must agree.
TEST(ScriptCheck, PlainTextsParseInEveryPlace) {
    const std::string plain[] = {"",
                                 "abc",
                                 "ぴよ吉",
                                 "ソ表",
                                 "<a href='x'>ここ</a><br>",
                                 "1px solid black",
                                 "'",
                                 "/*",
                                 "*/ //",
                                 "${x}",
                                 "`",
                                 "\xEF\xBD\x9E",
                                 "12",
                                 "0"};
    JsHeap heap;
    for (const std::string& text : plain) {
        ASSERT_FALSE(TextNeedsEngine(text, StoredForm::Quoted)) << text;
        SettingsRecord record = TemplateRecord();
        record.ZAV_Pet_Name = text;
        // The time is a bare place with a stricter rule: 0 is plain there too and goes in, while a
        // text that the bare rule does not call plain leaves the time empty.
        record.ActionTable[0] = {text, text, "1", TextNeedsEngine(text, StoredForm::Bare) ? "" : text};

        // The builders return CP932 bytes and the engine gets decoded text. Without the decoding,
        // the second byte of ソ, 5C, would read as a backslash.
        EXPECT_EQ(heap.Compile(DecodeCp932(BuildConstScript(record))), std::nullopt) << text;
        EXPECT_EQ(heap.Compile(DecodeCp932(BuildActionLine(record.ActionTable[0], 1))), std::nullopt) << text;
    }
}

struct RuleCase {
    std::string name;
    std::string text;
    StoredForm form;
    // true hands the text to the engine and does not mean that it is wrong: -1 and 1e3 are valid
    // JavaScript and still need it.
    bool needsEngine;
};

class TextNeedsEngineCases : public ::testing::TestWithParam<RuleCase> {};

TEST_P(TextNeedsEngineCases, OnlyTextsThatCanChangeTheLine) {
    EXPECT_EQ(TextNeedsEngine(GetParam().text, GetParam().form), GetParam().needsEngine);
}

// A leading zero is no plain number, as sloppy-mode JavaScript reads 0123 as octal, which is 83.
// Some encoders turn the yen sign U+00A5 into the CP932 byte 5C, the backslash; the full-width
// U+FFE5 has a two-byte code of its own.
const RuleCase kRuleCases[] = {
    {"Quote", "a\"b", StoredForm::Quoted, true},
    {"Backslash", "a\\", StoredForm::Quoted, true},
    {"Tab", "a\tb", StoredForm::Quoted, true},
    {"LineSeparator", "a\xE2\x80\xA8", StoredForm::Quoted, true},
    {"ParagraphSeparator", "a\xE2\x80\xA9", StoredForm::Quoted, true},
    {"Yen", "\xC2\xA5", StoredForm::Quoted, true},
    {"Overline", "\xE2\x80\xBE", StoredForm::Quoted, true},
    {"FullWidthYen", "\xEF\xBF\xA5", StoredForm::Quoted, false},
    {"Japanese", "ぴよ吉", StoredForm::Quoted, false},
    {"BareNumber", "1500", StoredForm::Bare, false},
    {"BareZero", "0", StoredForm::Bare, false},
    {"BareLeadingZero", "0123", StoredForm::Bare, true},
    {"BareEmpty", "", StoredForm::Bare, true},
    {"BareExpression", "ZAV_Act_S_time * 2", StoredForm::Bare, true},
    {"BareExponent", "1e3", StoredForm::Bare, true},
    {"BareNegative", "-1", StoredForm::Bare, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, TextNeedsEngineCases, ::testing::ValuesIn(kRuleCases), CaseName());

// A refusal deep in a long list names its own row.
TEST(ScriptCheck, LateActionIsNamed) {
    SettingsRecord record = FullActionsRecord();
    record.ActionTable[499].Image = "x\\";

    const std::optional<ScriptProblem> broken = CheckRecord(record);

    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->line, kFirstActionLine + 499);
    EXPECT_EQ(broken->place, FieldPlace::Action(500, ActionField::Image));
}

// Only the action lines stand alone; slots behind the count are no lines of the file.
TEST(ScriptCheck, SlotsBehindTheCountAreNotChecked) {
    SettingsRecord record = TemplateRecord();
    // A lone quote would break the line if this slot were written. The test relies on a template
    // count of 1 or less, so that slot 1, the second action, lies behind it.
    record.ActionTable[1].Image = "\"";

    EXPECT_EQ(CheckRecord(record), std::nullopt);
    // A negative count has to pass too, with the broken slot still in the table.
    record.ZAV_Pet_Action_Count = -1;
    EXPECT_EQ(CheckRecord(record), std::nullopt);
}

}  // namespace
