/*
 * Checks the script that lists the pet's actions, both as text in memory and as a file on disk.
 * The count and line suites call BuildActionScript, split its result into lines and compare single
 * lines or the line total. The file tests call WriteActionScript inside a fixture's program folder
 * and compare the bytes it leaves there with a golden file. Where a write must fail, an old file
 * is put in place first and has to survive unchanged.
 */
#include "ActionScript.h"

#include <gtest/gtest.h>

#include "Errors.h"
#include "FileIo.h"
#include "ScriptRecords.h"
#include "ScriptTestSupport.h"
#include "CoreTestSupport.h"

namespace {

// Lines before the first action. As an index into the split lines it is action 1 itself, so action
// n stands at kOpeningLineCount + n - 1.
constexpr std::size_t kOpeningLineCount = 18;
// Every line that does not depend on the actions. A script with n actions has 31 + n lines, so 13
// of these follow the last action.
constexpr std::size_t kFixedLineCount = 31;

// The golden file without its one action line: what any count below 1 gives.
std::string WithoutActions() {
    std::string bytes = TestData("template_zav_action.js");
    // The three blanks and the blank after the number are part of the search, so a commented-out
    // sample line or Action10 cannot match. If the golden file had no such line, erase would throw
    // std::out_of_range.
    const std::size_t at = bytes.find("   this.Action1 ");
    const std::size_t end = bytes.find("\r\n", at);
    // The + 2 takes the CR LF along with the line; otherwise an empty line would stay behind.
    return bytes.erase(at, end + 2 - at);
}

SettingsRecord WithCount(int count) {
    SettingsRecord record = TemplateRecord();
    record.ZAV_Pet_Action_Count = static_cast<std::int16_t>(count);
    // Slot 0 already holds the template's action, so the copying starts at slot 1: a count of 3
    // fills slots 1 and 2. A count of 1 or less copies nothing and changes just the number.
    for (int i = 1; i < count; ++i) record.ActionTable[static_cast<std::size_t>(i)] = record.ActionTable[0];
    return record;
}

class ActionScript : public ProgramFolderTest {
protected:
    // Spelled out here and not taken from ActionScriptPath, so a writer that uses another name or
    // folder fails these tests.
    std::string Path() const { return m_folder.File("zav_action.js"); }
};

TEST_F(ActionScript, TemplateIsWrittenByteForByte) {
    WriteActionScript(TemplateRecord());

    EXPECT_EQ(FileBytes(Path()), TestData("template_zav_action.js"));
}

TEST_F(ActionScript, ReplacesALongerFileInsteadOfAppending) {
    // One line per slot makes this file far longer than the template's; a write that did not cut
    // the file off would leave its tail behind.
    WriteActionScript(FullActionsRecord());

    WriteActionScript(TemplateRecord());

    EXPECT_EQ(FileBytes(Path()), TestData("template_zav_action.js"));
}

TEST_F(ActionScript, SlotsBehindTheCountAreNotWritten) {
    SettingsRecord record = TemplateRecord();
    // Slot 1 is action 2, one past the template's count of 1. Filled slots beyond the count must
    // have no effect on the output.
    record.ActionTable[1] = {"old.gif", "古い", "1", "100"};

    WriteActionScript(record);

    EXPECT_EQ(FileBytes(Path()), TestData("template_zav_action.js"));
}

TEST_F(ActionScript, CountAboveTheTableIsRefusedAndKeepsTheOldFile) {
    PutFile(Path(), "old");
    SettingsRecord record = TemplateRecord();
    // One more than the table holds. The count has to be checked before the old file is touched,
    // which the byte comparison below proves.
    record.ZAV_Pet_Action_Count = kActionSlots + 1;

    EXPECT_THROW(WriteActionScript(record), ZavError);

    EXPECT_EQ(FileBytes(Path()), "old");
}

TEST_F(ActionScript, FolderThatDoesNotExistIsReported) {
    SetProgramFolder(m_folder.File("missing"));

    EXPECT_THROW(WriteActionScript(TemplateRecord()), FileError);
}

// kRoot already ends in a separator and kFolder does not, so one is added for the second alone.
// The results are kept outside the blocks because each scoped folder ends with its block.
TEST(ActionScriptPath, JoinsTheFolderWithOneSeparator) {
    std::string atRoot, inFolder;
    {
        const ScopedProgramFolder root(kRoot);
        atRoot = ActionScriptPath();
    }
    {
        const ScopedProgramFolder folder(kFolder);
        inFolder = ActionScriptPath();
    }

    EXPECT_EQ(atRoot, std::string(kRoot) + "zav_action.js");
    EXPECT_EQ(inFolder, std::string(kFolder) + kSeparator + "zav_action.js");
}

class NoActions : public ::testing::TestWithParam<int> {};

TEST_P(NoActions, CountBelowOneGivesTheFixedLinesOnly) {
    EXPECT_EQ(BuildActionScript(WithCount(GetParam())), WithoutActions());
}

// -32768 is the smallest value the 16-bit count can hold, so WithCount's cast keeps it.
INSTANTIATE_TEST_SUITE_P(Counts, NoActions, ::testing::Values(0, -1, -32768));

TEST(ActionScriptCount, ThreeActionsAreLines19To21) {
    const std::vector<std::string> lines = ScriptLines(BuildActionScript(WithCount(3)));

    ASSERT_EQ(lines.size(), kFixedLineCount + 3);
    EXPECT_EQ(lines[17].rfind("    //this.Action2 = ", 0), 0u);
    EXPECT_EQ(lines[18].rfind("   this.Action1 = new BeAction(\"", 0), 0u);
    EXPECT_EQ(lines[19].rfind("   this.Action2 = new BeAction(\"", 0), 0u);
    EXPECT_EQ(lines[20].rfind("   this.Action3 = new BeAction(\"", 0), 0u);
    EXPECT_EQ(lines[21], "    ");
}

TEST(ActionScriptCount, TenthActionIsNumberedWithoutLeadingZero) {
    const std::vector<std::string> lines = ScriptLines(BuildActionScript(WithCount(10)));

    ASSERT_EQ(lines.size(), kFixedLineCount + 10);
    EXPECT_EQ(lines[kOpeningLineCount + 8].rfind("   this.Action9 = ", 0), 0u);
    EXPECT_EQ(lines[kOpeningLineCount + 9].rfind("   this.Action10 = ", 0), 0u);
}

TEST(ActionScriptCount, AllSlotsInUse) {
    const std::vector<std::string> lines = ScriptLines(BuildActionScript(FullActionsRecord()));

    ASSERT_EQ(lines.size(), kFixedLineCount + kActionSlots);
    // Index 18 + 500 is action 501, which fills the last slot; the fixed line after the actions
    // follows at once.
    EXPECT_EQ(lines[kOpeningLineCount + 500].rfind(
                  "   this.Action501 = new BeAction(\"http://example.com/pet/501.gif\", ", 0),
              0u);
    EXPECT_EQ(lines[kOpeningLineCount + 501], "    ");
}

// Action 2 of a two-action record, and its whole line.
struct ActionLineCase {
    std::string name;
    // In the order image, message, move, time, which is also the order of the arguments in the
    // written line.
    ActionEntry entry;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const ActionLineCase& c, std::ostream* os) { *os << c.name; }

class ActionLine : public ::testing::TestWithParam<ActionLineCase> {};

TEST_P(ActionLine, IsBuiltFromItsPieces) {
    SettingsRecord record = WithCount(2);
    record.ActionTable[1] = GetParam().entry;

    const std::vector<std::string> lines = ScriptLines(BuildActionScript(record));

    ASSERT_EQ(lines.size(), kFixedLineCount + 2);
    EXPECT_EQ(lines[kOpeningLineCount + 1], GetParam().expected);
}

std::string Line2(const std::string& arguments) { return "   this.Action2 = new BeAction(" + arguments + ");"; }

// The message becomes a constant when it is exactly "0", "1" or "2"; anything else, such as "00"
// or " 0", is quoted text. Only a move of exactly "0" gives ZAV_Type_NoMove. An empty time becomes
// ZAV_Act_S_time, and any other is written without quotes, even a single blank. Nothing is
// escaped.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActionLine,
    ::testing::Values(
        ActionLineCase{"AnchorMessageStayAndTime",
                       {"a.gif", "1", "0", "3000"},
                       Line2("\"a.gif\", ZAV_Type_AnchorMsg, ZAV_Type_NoMove, 3000")},
        ActionLineCase{"NoMessage",
                       {"a.gif", "0", "1", ""},
                       Line2("\"a.gif\", ZAV_Type_NoMessage, ZAV_Type_Move, ZAV_Act_S_time")},
        ActionLineCase{"MessageBeforeAnchor",
                       {"a.gif", "2", "1", ""},
                       Line2("\"a.gif\", ZAV_Type_AnchorMsgAft, ZAV_Type_Move, ZAV_Act_S_time")},
        ActionLineCase{"EmptyImageAndMessageAreTwoQuotes",
                       {"", "", "0", ""},
                       Line2("\"\", \"\", ZAV_Type_NoMove, ZAV_Act_S_time")},
        ActionLineCase{"BlankBeforeZeroIsAMessage",
                       {"a.gif", " 0", "0", ""},
                       Line2("\"a.gif\", \" 0\", ZAV_Type_NoMove, ZAV_Act_S_time")},
        ActionLineCase{"DoubleZeroIsAMessage",
                       {"a.gif", "00", "0", ""},
                       Line2("\"a.gif\", \"00\", ZAV_Type_NoMove, ZAV_Act_S_time")},
        ActionLineCase{"ZeroThenBlankIsAMessage",
                       {"a.gif", "0 ", "0", ""},
                       Line2("\"a.gif\", \"0 \", ZAV_Type_NoMove, ZAV_Act_S_time")},
        ActionLineCase{"TwoWithMoreIsAMessage",
                       {"a.gif", "2<br>", "0", ""},
                       Line2("\"a.gif\", \"2<br>\", ZAV_Type_NoMove, ZAV_Act_S_time")},
        ActionLineCase{"FullWidthTwoIsAMessage",
                       {"a.gif", "２", "0", ""},
                       Line2("\"a.gif\", \"２\", ZAV_Type_NoMove, ZAV_Act_S_time")},
        ActionLineCase{
            "EmptyMoveMoves", {"a.gif", "m", "", ""}, Line2("\"a.gif\", \"m\", ZAV_Type_Move, ZAV_Act_S_time")},
        ActionLineCase{
            "OtherMoveTextMoves", {"a.gif", "m", "x", ""}, Line2("\"a.gif\", \"m\", ZAV_Type_Move, ZAV_Act_S_time")},
        ActionLineCase{"BlankBeforeZeroMoveMoves",
                       {"a.gif", "m", " 0", ""},
                       Line2("\"a.gif\", \"m\", ZAV_Type_Move, ZAV_Act_S_time")},
        ActionLineCase{"MoveIsNeverWrittenSoAnyCharacterDoes",
                       {"a.gif", "m", "\xF0\x9F\x98\x80", ""},
                       Line2("\"a.gif\", \"m\", ZAV_Type_Move, ZAV_Act_S_time")},
        ActionLineCase{"TimeUnquoted", {"a.gif", "m", "1", "5000"}, Line2("\"a.gif\", \"m\", ZAV_Type_Move, 5000")},
        ActionLineCase{
            "SingleSpaceTimeAsItStands", {"a.gif", "m", "1", " "}, Line2("\"a.gif\", \"m\", ZAV_Type_Move,  ")},
        ActionLineCase{
            "LetterTimeAsItStands", {"a.gif", "m", "1", "abc"}, Line2("\"a.gif\", \"m\", ZAV_Type_Move, abc")},
        ActionLineCase{"QuotesBackslashAndMarkupUnescaped",
                       {R"(a"\b.gif)", R"(<br>"x"\n)", "1", ""},
                       Line2(R"("a"\b.gif", "<br>"x"\n", ZAV_Type_Move, ZAV_Act_S_time)")},
        ActionLineCase{"JapaneseAndHalfWidthKatakana",
                       {"ﾍﾟｯﾄ.gif", "↓ここ～４①", "0", "10"},
                       Line2("\"ﾍﾟｯﾄ.gif\", \"↓ここ～４①\", ZAV_Type_NoMove, 10")}),
    CaseName());

// A text of action 3 that cannot go into the file.
struct RefusalCase {
    std::string name;
    // A pointer to member, so one test body can spoil whichever field the case picks.
    std::string ActionEntry::*member;
    std::string text;
    std::string field;
    // The whole UTF-8 sequence of the first character refused: for "one\r\ntwo" that is "\r"
    // alone.
    std::string character;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// Needs a program folder as well as a parameter, since a refusal is judged by the file left on
// disk.
class ActionScriptRefusal : public ProgramFolderTestWithParam<RefusalCase> {};

TEST_P(ActionScriptRefusal, NamesTheActionAndFieldAndKeepsTheOldFile) {
    const std::string path = m_folder.File("zav_action.js");
    PutFile(path, "// the old script\r\n");
    SettingsRecord record = WithCount(4);
    // Slot 2 is action 3, and the count of 4 puts it in use with a valid action after it. The
    // error must name 3, the number counted from 1.
    record.ActionTable[2].*GetParam().member = GetParam().text;

    try {
        WriteActionScript(record);
        // Reached when nothing was thrown; without it the checks in the handler would be skipped
        // silently.
        ADD_FAILURE() << "written";
    } catch (const EncodeError& e) {
        EXPECT_EQ(e.Place(), PlaceOf(GetParam().field, 3));
        EXPECT_EQ(e.Character(), GetParam().character);
    }

    EXPECT_EQ(FileBytes(path), "// the old script\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ActionScriptRefusal,
    ::testing::Values(RefusalCase{"EmojiInImage", &ActionEntry::Image, "pet\xF0\x9F\x98\x80.gif", "Image",
                                  "\xF0\x9F\x98\x80"},
                      RefusalCase{"AccentInMessage", &ActionEntry::Message, "caf\xC3\xA9", "Message", "\xC3\xA9"},
                      RefusalCase{"EmojiInTime", &ActionEntry::Time, "\xF0\x9F\x98\x80", "Time", "\xF0\x9F\x98\x80"},
                      RefusalCase{"LineBreakInMessage", &ActionEntry::Message, "one\r\ntwo", "Message", "\r"},
                      RefusalCase{"LineBreakInTime", &ActionEntry::Time, "1\n", "Time", "\n"}),
    CaseName());

}  // namespace
