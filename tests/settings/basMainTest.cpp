/*
 * Loads and saves the settings file and checks the record, the notices and the bytes that come
 * out. Many tests stay in memory: they take the template's bytes, change a line or a text, pass
 * them to LoadSettingsFrom, and hand old bytes plus record to EncodeSettingsFrom for the new
 * bytes. The fixtures with a program folder run the same path through the real file with
 * CreateDefaultIni, LoadSettings and SaveSettings, including saves that must fail and leave the
 * old file. The parameter tables hold the edge cases: action counts, quoting, damaged integers,
 * key names and encodings.
 */
#include "basMain.h"

#include <gtest/gtest.h>

#include <filesystem>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "Cp932.h"
#include "Errors.h"
#include "SettingsText.h"
#include "basINI.h"
#ifndef _WIN32
#include "ChildProcess.h"
#endif
#include "CoreTestSupport.h"

namespace {

// Gives the template's bytes as stored: CP932 text with CR LF line ends. Japanese texts in it must
// therefore be sought as CP932 bytes, or in UTF-8 after DecodeCp932.
std::string Template() { return TestData("default_zav_setting.ini"); }

// The file with one whole line (without its CR LF) replaced.
std::string WithLine(std::string file, const std::string& line, const std::string& replacement) {
    // The search includes the CR LF, so "ZAV_Pet_Action_Count=1" can't match the start of a line
    // that ends in 10. The CR LF itself stays, because just line.size() bytes are replaced. When
    // the line is absent, the failure is recorded first and replace then throws std::out_of_range,
    // which ends the test.
    const std::size_t at = file.find(line + "\r\n");
    if (at == std::string::npos) ADD_FAILURE() << "no line " << line;
    return file.replace(at, line.size(), replacement);
}

// Both ends are included, and first above last gives no lines: ActionLines(2, 1) is empty, which
// the count cases with one action in the file rely on. The Time value is written bare and equals
// the action's number, so each loaded slot can be traced to its lines.
std::string ActionLines(int first, int last) {
    std::string lines;
    for (int n = first; n <= last; ++n) {
        const std::string a = "Act" + std::to_string(n);
        lines += a + "_Image=\"i" + std::to_string(n) + "\"\r\n" + a + "_Message=\"m\"\r\n" + a + "_Move=\"1\"\r\n" +
                 a + "_Time=" + std::to_string(n) + "\r\n";
    }
    return lines;
}

// Loads into a fresh record, so whatever the file leaves untouched shows its initial value. The
// caller's notices are replaced, not added to.
SettingsRecord Loaded(std::string_view file, std::vector<LoadNotice>* notices = nullptr) {
    SettingsRecord record;
    SettingsLoad load = LoadSettingsFrom(file, record);
    if (notices) *notices = std::move(load.notices);
    return record;
}

using Kind = LoadNotice::Kind;

// A record that uses every form: texts with quotes and blanks, negative numbers, actions.
SettingsRecord Busy(int count) {
    // Starting from the template gives the fields not set below ordinary values. The count must
    // not exceed kActionSlots, as it indexes ActionTable. Slot 3 becomes "img3.gif", "1", "1",
    // "300"; slot 4 becomes "img4.gif", "こんにちは<br>", "0" and an empty Time.
    SettingsRecord record = Loaded(Template());
    record.ZAV_Pet_Name = " \"名前\" ";
    record.ZAV_Msg_Border = "'a'";
    // The lowest 16-bit and the highest 32-bit value, so a round trip touches the limits of both
    // integer widths.
    record.ZAV_Pet_Top = -32768;
    record.ZAV_Move_Spd = 2147483647;
    record.ZAV_Pet_Use_Cookie = "0";
    record.ZAV_Pet_Action_Count = static_cast<std::int16_t>(count);
    for (int i = 0; i < count; ++i) {
        record.ActionTable[static_cast<std::size_t>(i)] =
            ActionEntry{"img" + std::to_string(i) + ".gif", i % 3 == 0 ? "1" : "こんにちは<br>", i % 2 ? "1" : "0",
                        i % 4 ? std::to_string(i * 100) : ""};
    }
    return record;
}

// LoadSettings and SaveSettings take no path, so these tests depend on the base fixture making its
// own folder the one the program works in; Path names the file they use there.
class Settings : public ProgramFolderTest {
protected:
    std::string Path() const { return m_folder.File("zav_setting.ini"); }
};

TEST_F(Settings, FirstStartLoadsTheTemplate) {
    SettingsRecord record;

    // Must come before the load: without the file, LoadSettings reports the ten missing integers,
    // as MissingFileLoadsLikeAnEmptyOne shows.
    CreateDefaultIni();
    const std::vector<LoadNotice> notices = LoadSettings(record).notices;

    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(record.ZAV_Pet_Name, "");
    EXPECT_EQ(record.ZAV_Pet_Top, 60);
    EXPECT_EQ(record.ZAV_Pet_Message_Top, -60);
    EXPECT_EQ(record.ZAV_Pet_Default_Time, 10000);
    EXPECT_EQ(record.ZAV_Pet_Use_Cookie, "1");
    EXPECT_EQ(record.ZAV_Cookie_Name, "hoge_lumino_counter");
    EXPECT_EQ(record.ZAV_Cookie_Count_Msg, "回目の訪問<br>ありがとうございます～");
    EXPECT_EQ(record.ZAV_Pet_Action_Count, 1);
    EXPECT_EQ(record.ActionTable[0], (ActionEntry{"http://example.com/hoge3.gif", "サンプル", "0", ""}));
}

TEST_F(Settings, TemplateLoadedAndSavedStaysByteForByte) {
    CreateDefaultIni();
    SettingsRecord record;
    LoadSettings(record);

    SaveSettings(record);

    EXPECT_EQ(FileBytes(Path()), Template());
}

TEST_F(Settings, SavedFileLoadedAndSavedStaysByteForByte) {
    // Filling every slot lets the comparison of whole records below cover the complete action
    // table, with no slot left that the load would skip because of the count.
    const SettingsRecord busy = Busy(kActionSlots);
    SaveSettings(busy);
    const std::string first = FileBytes(Path());
    SettingsRecord record;

    const std::vector<LoadNotice> notices = LoadSettings(record).notices;
    SaveSettings(record);

    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(record, busy);
    EXPECT_EQ(FileBytes(Path()), first);
}

TEST_F(Settings, MissingFileLoadsLikeAnEmptyOne) {
    SettingsRecord record;

    const std::vector<LoadNotice> notices = LoadSettings(record).notices;

    // Missing integers take the template's values, here 60 and a count of 1, and each is noted.
    // Missing texts become empty without a notice, so action 1 is loaded but blank, unlike the
    // sample entry a created file gives.
    EXPECT_EQ(record.ZAV_Pet_Top, 60);
    EXPECT_EQ(record.ZAV_Pet_Action_Count, 1);
    EXPECT_EQ(record.ActionTable[0], ActionEntry{});
    EXPECT_EQ(notices.size(), 10u);  // the ten integer keys, each missing
}

// One value of ZAV_Pet_Action_Count against the actions present in the file. Action 1 comes from
// the template, and ActionLines adds the others up to actionsInFile.
struct CountCase {
    std::string name;
    std::string countText;
    int actionsInFile;
    int expectedCount;
    int expectedLoaded;  // slots filled from the file; the rest keep their old contents
    bool noticed;
};

class ActionCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(ActionCount, LoadsActionsUpToTheCount) {
    const CountCase& c = GetParam();
    const std::string file = WithLine(Template(), "ZAV_Pet_Action_Count=1", "ZAV_Pet_Action_Count=" + c.countText) +
                             ActionLines(2, c.actionsInFile);
    SettingsRecord record;
    // The marker text tells a slot that the load never touched from one that it cleared.
    record.ActionTable.fill(ActionEntry{"old", "old", "old", "old"});

    const std::vector<LoadNotice> notices = LoadSettingsFrom(file, record).notices;

    EXPECT_EQ(record.ZAV_Pet_Action_Count, c.expectedCount);
    for (int i = 0; i < kActionSlots; ++i) {
        const ActionEntry& entry = record.ActionTable[static_cast<std::size_t>(i)];
        // Three zones are checked. With a count of 3 and only action 1 in the file, slot 0 holds
        // the template's entry, slots 1 and 2 are within the count but have no keys and so become
        // empty, and slot 3 onwards still says "old". ASSERT stops at the first wrong slot instead
        // of reporting hundreds.
        if (i >= c.expectedLoaded) {
            ASSERT_EQ(entry.Image, "old") << i;
        } else if (i == 0) {
            ASSERT_EQ(entry.Message, "サンプル");
        } else if (i < c.actionsInFile) {
            ASSERT_EQ(entry, (ActionEntry{"i" + std::to_string(i + 1), "m", "1", std::to_string(i + 1)})) << i;
        } else {
            ASSERT_EQ(entry, ActionEntry{}) << i;
        }
    }
    EXPECT_EQ(notices.size(), c.noticed ? 1u : 0u);
}

// 501 is the highest count taken without a notice. With 600 the count is lowered to 501, so the
// lines of actions 502 to 600 are in the file but are not loaded, and a single notice covers them.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActionCount,
    ::testing::Values(CountCase{"Zero", "0", 1, 0, 0, false},
                      // No action either way, in the window and on the page: 0 says so, and the notice tells.
                      CountCase{"Negative", "-3", 1, 0, 0, true},
                      CountCase{"ThreeWithOnlyActionOne", "3", 1, 3, 3, false},
                      CountCase{"AllSlots", "501", 501, 501, 501, false},
                      CountCase{"MoreThanTheSlots", "600", 600, 501, 501, true}),
    CaseName());

TEST(SaveCount, ZeroWritesOnlyTheSettingKeys) {
    SettingsRecord record = Loaded(Template());
    record.ZAV_Pet_Action_Count = 0;

    const std::string bytes = EncodeSettingsFrom("", record);

    // The setting section ends at the first blank line; adding 2 keeps the CR LF of its last key
    // and drops the blank line and what follows. With no old file and a count of 0, not even the
    // [ACTION] header is written.
    EXPECT_EQ(bytes, WithLine(Template().substr(0, Template().find("\r\n\r\n") + 2), "ZAV_Pet_Action_Count=1",
                              "ZAV_Pet_Action_Count=0"));
}

TEST(SaveCount, LoweredCountLeavesTheDroppedActionsKeys) {
    SettingsRecord record = Loaded(EncodeSettingsFrom("", Busy(5)));
    record.ZAV_Pet_Action_Count = 3;
    record.ActionTable[0].Image = "new";

    // The first argument is the old file and the second the record laid over it. Only actions 1 to
    // 3 are rewritten, so the lines of 4 and 5 stay as Busy(5) wrote them: slot 3 has Time 3 *
    // 100, hence Act4_Time=300.
    const std::string bytes = EncodeSettingsFrom(EncodeSettingsFrom("", Busy(5)), record);

    EXPECT_NE(bytes.find("Act1_Image=\"new\"\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("Act4_Time=300\r\nAct5_Image=\"img4.gif\"\r\n"), std::string::npos);
    // The kept lines don't bring the action back: action 4 lies beyond the saved count of 3, so a
    // fresh record leaves slot 3 empty.
    EXPECT_EQ(Loaded(bytes).ActionTable[3], ActionEntry{});
}

TEST(SaveCount, AboveTheSlotsIsRefused) {
    SettingsRecord record = Loaded(Template());
    // One more than the table has slots. A load lowers such a count and notes it, while a save
    // refuses it with an exception, since there is no entry to write for the last action.
    record.ZAV_Pet_Action_Count = kActionSlots + 1;

    EXPECT_THROW(EncodeSettingsFrom(Template(), record), ZavError);
}

TEST(SaveWithoutActionSection, AddsItAtTheEnd) {
    const std::string settingOnly = Template().substr(0, Template().find("\r\n\r\n") + 2);
    std::vector<LoadNotice> notices;
    SettingsRecord record = Loaded(settingOnly, &notices);
    EXPECT_EQ(record.ActionTable[0], ActionEntry{});
    // The template's count is 1, so this one entry is what the save has to write. With no [ACTION]
    // section in the old bytes, the header follows the last setting line directly, without a blank
    // line.
    record.ActionTable[0] = ActionEntry{"a.gif", "m", "1", "5"};

    const std::string bytes = EncodeSettingsFrom(settingOnly, record);

    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(
        bytes,
        settingOnly + "[ACTION]\r\nAct1_Image=\"a.gif\"\r\nAct1_Message=\"m\"\r\nAct1_Move=\"1\"\r\nAct1_Time=5\r\n");
}

// The same text goes through both storage forms, because reading takes away blanks at the ends and
// then one pair of outer quotes. Only a value written in quotes of its own is protected from that.
struct TextCase {
    std::string name;
    std::string text;
    std::string loadedAsName;  // ZAV_Pet_Name is quoted
    std::string loadedAsTime;  // an action's Time is bare
};

class TextRoundTrip : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextRoundTrip, QuotedTextsSurviveBareOnesLoseEndBlanks) {
    const TextCase& c = GetParam();
    SettingsRecord record = Loaded(Template());
    record.ZAV_Pet_Name = c.text;
    record.ActionTable[0].Time = c.text;

    const SettingsRecord back = Loaded(EncodeSettingsFrom(Template(), record));

    EXPECT_EQ(back.ZAV_Pet_Name, c.loadedAsName);
    EXPECT_EQ(back.ActionTable[0].Time, c.loadedAsTime);
}

// ItselfQuoted shows the difference: as the name, "q" is written with a second pair around it, and
// reading removes just that outer pair. As a bare Time, the text's own quotes are taken for the
// outer pair and q is left. Single quotes around a bare value are lost in the same way.
INSTANTIATE_TEST_SUITE_P(Cases, TextRoundTrip,
                         ::testing::Values(TextCase{"Empty", "", "", ""},
                                           TextCase{"EndBlanks", "  500 \t", "  500 \t", "500"},
                                           TextCase{"InnerQuotes", "a\"b'c", "a\"b'c", "a\"b'c"},
                                           TextCase{"ItselfQuoted", "\"q\"", "\"q\"", "q"},
                                           TextCase{"SingleQuoted", "'q'", "'q'", "q"},
                                           TextCase{"EqualsAndSemicolon", "=;[x]", "=;[x]", "=;[x]"},
                                           TextCase{"Japanese", "ﾊﾝｶｸ①ⅰ纊～", "ﾊﾝｶｸ①ⅰ纊～", "ﾊﾝｶｸ①ⅰ纊～"}),
                         CaseName());

// One form of a single integer line and what the load makes of it. A notice holds the key's place,
// the kind, the text as found and the value used instead; std::nullopt means the line is accepted
// silently.
struct DamageCase {
    std::string name;
    std::string line;  // the ZAV_Pet_Top line as found, or "" for none
    int expected;
    std::optional<LoadNotice> notice;
};

class DamagedInteger : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedInteger, TakesTheTemplatesValue) {
    const DamageCase& c = GetParam();
    std::string file = Template();
    // 16 is the length of "ZAV_Pet_Top=60" with its CR LF, so the whole line goes. The case's line
    // is then put before ZAV_Pet_Left, which keeps it inside the setting section.
    file.erase(file.find("ZAV_Pet_Top=60\r\n"), 16);
    if (!c.line.empty()) file.insert(file.find("ZAV_Pet_Left"), c.line + "\r\n");
    std::vector<LoadNotice> notices;

    const SettingsRecord record = Loaded(file, &notices);

    EXPECT_EQ(record.ZAV_Pet_Top, c.expected);
    // The neighbouring key must keep its value, which shows that the damage stays within its own
    // line.
    EXPECT_EQ(record.ZAV_Pet_Left, 10);
    std::vector<LoadNotice> expected;
    if (c.notice) expected.push_back(*c.notice);
    EXPECT_EQ(notices, expected);
}

// 32768 and -32769 lie just outside 16 bits and give the template's 60, not a wrapped number,
// while -32768 still fits. Halves go to the even neighbour: 12.5 becomes 12 and 13.5 becomes 14.
// In the Blank case the quotes preserve the blank through the read, so it appears in the notice,
// yet the value still counts as empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedInteger,
    ::testing::Values(
        DamageCase{"Missing", "", 60, LoadNotice{PlaceOfKey("ZAV_Pet_Top"), Kind::Missing, "", "60"}},
        DamageCase{"Empty", "ZAV_Pet_Top=", 60, LoadNotice{PlaceOfKey("ZAV_Pet_Top"), Kind::Empty, "", "60"}},
        DamageCase{"Blank", "ZAV_Pet_Top=\" \"", 60, LoadNotice{PlaceOfKey("ZAV_Pet_Top"), Kind::Empty, " ", "60"}},
        DamageCase{"NotANumber", "ZAV_Pet_Top=abc", 60,
                   LoadNotice{PlaceOfKey("ZAV_Pet_Top"), Kind::NotNumber, "abc", "60"}},
        DamageCase{"AboveInt16", "ZAV_Pet_Top=32768", 60,
                   LoadNotice{PlaceOfKey("ZAV_Pet_Top"), Kind::OutOfRange, "32768", "60"}},
        DamageCase{"BelowInt16", "ZAV_Pet_Top=-32769", 60,
                   LoadNotice{PlaceOfKey("ZAV_Pet_Top"), Kind::OutOfRange, "-32769", "60"}},
        DamageCase{"Int16Limit", "ZAV_Pet_Top=-32768", -32768, std::nullopt},
        DamageCase{"HalfRoundsToEvenDown", "ZAV_Pet_Top=12.5", 12, std::nullopt},
        DamageCase{"HalfRoundsToEvenUp", "ZAV_Pet_Top=13.5", 14, std::nullopt},
        DamageCase{"Blanks", "ZAV_Pet_Top=  7 ", 7, std::nullopt},
        DamageCase{"Quoted", "ZAV_Pet_Top=\"-5\"", -5, std::nullopt},
        DamageCase{"LetterCase", "zav_pet_top=8", 8, std::nullopt}),
    CaseName());

TEST(DamagedFile, Int32RangeIsTheFieldsOwn) {
    // One above the 32-bit maximum, so this field falls back to the template's 400, while the
    // lowest 32-bit value in the other field is accepted. Both are far outside 16 bits, so a check
    // against the narrower range would fail here.
    const std::string file = WithLine(Template(), "ZAV_Move_Spd=400", "ZAV_Move_Spd=2147483648");
    std::vector<LoadNotice> notices;

    const SettingsRecord record = Loaded(WithLine(file, "ZAV_Act_S_time=6000", "ZAV_Act_S_time=-2147483648"), &notices);

    EXPECT_EQ(record.ZAV_Move_Spd, 400);
    // Written as a subtraction because 2147483648 is too large for an int literal, so negating it
    // would give a wider type.
    EXPECT_EQ(record.ZAV_Act_S_time, -2147483647 - 1);
    EXPECT_EQ(notices, (std::vector<LoadNotice>{{PlaceOfKey("ZAV_Move_Spd"), Kind::OutOfRange, "2147483648", "400"}}));
}

TEST(DamagedFile, BytesThatAreNotCp932BecomeReplacementCharacters) {
    std::vector<LoadNotice> notices;

    // Two bytes that don't form CP932 text. Each becomes one U+FFFD, and the load keeps the result
    // as the value, so the notice carries the same text as found and as used.
    const SettingsRecord record = Loaded(WithLine(Template(), "Act1_Move=\"0\"", "Act1_Move=\"\xFC\xFC\""), &notices);

    EXPECT_EQ(record.ActionTable[0].Move, "\uFFFD\uFFFD");
    EXPECT_EQ(
        notices,
        (std::vector<LoadNotice>{{PlaceOfKey("Act1_Move"), Kind::UnreadableBytes, "\uFFFD\uFFFD", "\uFFFD\uFFFD"}}));
}

TEST(DamagedFile, BadBytesInAUtf8FileBecomeReplacementCharacters) {
    std::vector<LoadNotice> notices;

    // The mark makes the load read UTF-8, so the template is converted first. The bad byte goes in
    // after DecodeCp932, which would otherwise try to convert it as well; FF occurs in no valid
    // UTF-8 text.
    const SettingsRecord record = Loaded(
        "\xEF\xBB\xBF" + WithLine(DecodeCp932(Template()), "ZAV_Pet_Name=\"\"", "ZAV_Pet_Name=\"a\xFF\""), &notices);

    EXPECT_EQ(record.ZAV_Pet_Name, "a\uFFFD");
    EXPECT_EQ(notices,
              (std::vector<LoadNotice>{{PlaceOfKey("ZAV_Pet_Name"), Kind::UnreadableBytes, "a\uFFFD", "a\uFFFD"}}));
}

// Another program wrote 600 characters (1,200 CP932 bytes): a read gives back 1,024 of them,
// cut on a character, and says so.
TEST(DamagedFile, TextLongerThanAReadGivesBackIsNoted) {
    std::vector<LoadNotice> notices;
    std::string longText;
    for (int i = 0; i < 600; ++i) longText += "\x82\xa0";  // あ

    // The line to replace is spelled in bytes because the template is CP932: 83 54 83 93 83 76 83
    // 8B is サンプル.
    const SettingsRecord record = Loaded(
        WithLine(Template(), "Act1_Message=\"\x83\x54\x83\x93\x83\x76\x83\x8b\"", "Act1_Message=\"" + longText + "\""),
        &notices);

    std::string expected;
    // 1,024 bytes at two bytes a character are 512 characters, so the last 88 of the 600 are gone.
    // Found and used text are alike in the notice, as the cut has already happened in the read.
    for (int i = 0; i < 512; ++i) expected += "あ";
    EXPECT_EQ(record.ActionTable[0].Message, expected);
    EXPECT_EQ(notices, (std::vector<LoadNotice>{{PlaceOfKey("Act1_Message"), Kind::Cut, expected, expected}}));
}

// Lines of section ACTION in hand-edited forms, each read as the profile reads its key
// Act<n><suffix>: only the number as the record writes it is that action's, letter case aside.
struct ActionNameCase {
    std::string name;
    std::string lines;  // after "[ACTION]", with ZAV_Pet_Action_Count=2
    ActionEntry first;
    ActionEntry second;
};

class ActionKeyNames : public ::testing::TestWithParam<ActionNameCase> {};

TEST_P(ActionKeyNames, AreTheKeysTheProfileReads) {
    const ActionNameCase& c = GetParam();
    std::string file = WithLine(Template(), "ZAV_Pet_Action_Count=1", "ZAV_Pet_Action_Count=2");
    // The template's own action section is dropped from its header on, so the case's lines are the
    // only actions in the file. The count of 2 set above limits the load to actions 1 and 2.
    file = file.substr(0, file.find("[ACTION]")) + "[ACTION]\r\n" + c.lines;

    const SettingsRecord record = Loaded(file);

    EXPECT_EQ(record.ActionTable[0], c.first);
    EXPECT_EQ(record.ActionTable[1], c.second);
    // A second check against SettingsText: reading each key by its own name must give what the
    // load put into the record, where a missing key equals an empty text. This ties the load of
    // the whole section to the lookup of single keys.
    const SettingsText text(file);
    for (int n = 1; n <= 2; ++n) {
        for (const ActionKey& key : kActionKeys) {
            EXPECT_EQ(record.ActionTable[static_cast<std::size_t>(n - 1)].*key.member,
                      text.Read(kActionSection, ActionKeyName(n, key)).value_or(""))
                << ActionKeyName(n, key);
        }
    }
}

// A name has to match as a whole. The twenty nines of LongNumber exceed 64 bits and must not wrap
// round to a valid action. In DoubleByteName the byte 83 joins the following A into ア, so neither
// name is that of a key; its literals are split because A is a hex digit and would be drawn into
// the \x escape. In the last case [action] repeats the section's name in other letters, so its
// Act2_Time is not read.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActionKeyNames,
    ::testing::Values(
        ActionNameCase{"AsWritten", ActionLines(1, 2), {"i1", "m", "1", "1"}, {"i2", "m", "1", "2"}},
        ActionNameCase{"AnyLetterCase", "aCT2_iMAGE=b\r\nACT1_MESSAGE=a\r\n", {"", "a", "", ""}, {"b", "", "", ""}},
        ActionNameCase{
            "FirstOfTwoLinesOfAName", "Act1_Time=5\r\nact1_time=6\r\nAct1_Time=7\r\n", {"", "", "", "5"}, {}},
        ActionNameCase{"BlanksAroundTheName", "  Act2_Move \t= 1\r\n", {}, {"", "", "1", ""}},
        ActionNameCase{
            "LeadingZeroIsAnotherName", "Act01_Image=x\r\nAct02_Image=y\r\nAct2_Image=z\r\n", {}, {"z", "", "", ""}},
        ActionNameCase{"SignIsAnotherName", "Act+1_Image=x\r\nAct-1_Image=y\r\nAct 1_Image=w\r\n", {}, {}},
        ActionNameCase{"NoNumber", "Act_Image=x\r\nAct0_Image=y\r\nAct=z\r\n", {}, {}},
        ActionNameCase{"SuffixMustBeWhole", "Act1_Imagex=x\r\nAct1_Imag=y\r\nAct1=z\r\nAct1_Image_Time=w\r\n", {}, {}},
        ActionNameCase{"BeyondTheCount", "Act3_Image=x\r\nAct10_Image=y\r\nAct20001_Image=z\r\n", {}, {}},
        ActionNameCase{"LongNumber", "Act00000000000000000001_Image=x\r\nAct99999999999999999999_Image=y\r\n", {}, {}},
        ActionNameCase{"CommentsAndOtherLines", ";Act1_Image=x\r\nAct1_Image\r\n[ACTIONS]\r\nAct2_Image=y\r\n", {}, {}},
        // ア is 83 41: its trail byte is no letter of the name.
        ActionNameCase{"DoubleByteName",
                       "\x83"
                       "Act1_Image=x\r\nAct1_\x83"
                       "A=y\r\nAct1_Move=1\r\n",
                       {"", "", "1", ""},
                       {}},
        ActionNameCase{"OnlyTheFirstSectionOfTheName",
                       "Act1_Time=1\r\n[action]\r\nAct1_Time=2\r\nAct2_Time=3\r\n",
                       {"", "", "", "1"},
                       {}}),
    CaseName());

// A hand-edited file may hold the actions in any order: the notices still come in the list's.
TEST(DamagedFile, NoticesComeInTheRecordsOrder) {
    // The file names Act2_Move, Act1_Time and Act1_Move in this order. The notices are expected by
    // action number first and then in the order of the keys within an action, so Act1_Move comes
    // first.
    std::string file = WithLine(Template(), "ZAV_Pet_Action_Count=1", "ZAV_Pet_Action_Count=2");
    file = file.substr(0, file.find("[ACTION]")) +
           "[ACTION]\r\nAct2_Move=\"\xFC\"\r\nAct1_Time=\xFC\r\nAct1_Move=\"\xFC\"\r\n";
    std::vector<LoadNotice> notices;

    Loaded(file, &notices);

    EXPECT_EQ(notices, (std::vector<LoadNotice>{{PlaceOfKey("Act1_Move"), Kind::UnreadableBytes, "\uFFFD", "\uFFFD"},
                                                {PlaceOfKey("Act1_Time"), Kind::UnreadableBytes, "\uFFFD", "\uFFFD"},
                                                {PlaceOfKey("Act2_Move"), Kind::UnreadableBytes, "\uFFFD", "\uFFFD"}}));
}

TEST(DamagedFile, CountAboveTheSlotsIsNoted) {
    std::vector<LoadNotice> notices;

    // 600 fits the field's 16 bits, so the notice is TooManyActions and not OutOfRange, and its
    // last text is the lowered count.
    Loaded(WithLine(Template(), "ZAV_Pet_Action_Count=1", "ZAV_Pet_Action_Count=600"), &notices);

    EXPECT_EQ(notices,
              (std::vector<LoadNotice>{{PlaceOfKey("ZAV_Pet_Action_Count"), Kind::TooManyActions, "600", "501"}}));
}

TEST(DamagedFile, NegativeCountIsNotedAndBecomesZero) {
    std::vector<LoadNotice> notices;

    // A negative count becomes 0 and not the template's 1, unlike an integer that can't be read,
    // which takes the template's value.
    const SettingsRecord record =
        Loaded(WithLine(Template(), "ZAV_Pet_Action_Count=1", "ZAV_Pet_Action_Count=-1"), &notices);

    EXPECT_EQ(record.ZAV_Pet_Action_Count, 0);
    EXPECT_EQ(notices, (std::vector<LoadNotice>{{PlaceOfKey("ZAV_Pet_Action_Count"), Kind::NegativeCount, "-1", "0"}}));
}

// The template's texts all set to text (its Japanese ones; the name to name), its lines ended
// by ends, in the encoding form. saved: the key lines end in CR LF, as a save writes them.
enum class Ends { CrLf, Cr, Mixed };

// The work is done in UTF-8 with CR LF ends, and the encoding comes last, so the same replacements
// serve every form. The form decides both the bytes and the mark in front of them.
std::string TemplateFile(const std::string& text, FileEncoding form, Ends ends, bool saved,
                         const std::optional<std::string>& name = std::nullopt) {
    std::string utf8 = DecodeCp932(Template());
    const std::string namePlace = "ZAV_Pet_Name=\"\"\r\n";
    utf8.replace(utf8.find(namePlace), namePlace.size(), "ZAV_Pet_Name=\"" + name.value_or(text) + "\"\r\n");
    // Replacing the template's Japanese texts too leaves text and name as the only non-ASCII
    // content, so their bytes alone decide whether a CP932 file is valid UTF-8 as well. The search
    // takes in the equals sign, quotes and CR LF, so a match is a whole value and never part of
    // one.
    for (const std::string& value :
         {std::string("回目の訪問<br>ありがとうございます～"), std::string("ってなんだろう？"),
          std::string("↓ここ行ってみる？<br>"), std::string("サンプル")}) {
        const std::string quoted = "=\"" + value + "\"\r\n";
        utf8.replace(utf8.find(quoted), quoted.size(), "=\"" + text + "\"\r\n");
    }
    std::string file;
    int n = 0;
    // Goes line by line, and n counts the lines, keys included. That keeps the Mixed pattern
    // aligned between the file as found and as saved. The last line must end in CR LF too: without
    // it find gives npos, and end + 2 wraps to 1.
    for (std::size_t start = 0; start < utf8.size(); ++n) {
        const std::size_t end = utf8.find("\r\n", start);
        const std::string line = utf8.substr(start, end - start);
        start = end + 2;
        const bool key = line.find('=') != std::string::npos;
        std::string lineEnd = "\r\n";
        if (!(saved && key) && ends == Ends::Cr) lineEnd = "\r";
        if (!(saved && key) && ends == Ends::Mixed) lineEnd = n % 3 == 0 ? "\n" : n % 3 == 1 ? "\r" : "\r\n";
        file += line + lineEnd;
    }
    switch (form) {
        case FileEncoding::Cp932: return EncodeCp932(file);
        case FileEncoding::Utf8: return file;
        case FileEncoding::Utf8WithMark: return "\xEF\xBB\xBF" + file;
        case FileEncoding::Utf16Le: return "\xFF\xFE" + Utf16Bytes(file, false);
        case FileEncoding::Utf16Be: return "\xFE\xFF" + Utf16Bytes(file, true);
    }
    return file;
}

struct FileCase {
    std::string name;
    std::string text;       // the texts as they stand in the file, UTF-8
    FileEncoding form;      // how the file is written
    FileEncoding unmarked;  // the answer for a file without a mark
    FileEncoding expected;  // how it is read and saved
    std::string loaded;     // the texts as they are read
    // Expected true where a file without a mark is read as CP932 although its bytes are valid
    // UTF-8 too. It is false once the answer is UTF-8 or a mark settles the matter.
    bool mayBeUtf8;
    Ends ends = Ends::CrLf;
};

class FileEncodingCase : public ::testing::TestWithParam<FileCase> {};

TEST_P(FileEncodingCase, LoadsAsWindowsAndSavesInItsOwnEncoding) {
    const FileCase& c = GetParam();
    const std::string file = TemplateFile(c.text, c.form, c.ends, false);
    SettingsRecord expected = TemplateRecord();
    for (std::string* field : {&expected.ZAV_Pet_Name, &expected.ZAV_Cookie_Count_Msg, &expected.ZAV_AnchorMsg_Msg,
                               &expected.ZAV_AnchorMsgAft_Msg, &expected.ActionTable[0].Message}) {
        *field = c.loaded;
    }
    // The record remembers the encoding it was read in, so it belongs to the comparison of whole
    // records below.
    expected.Encoding = c.expected;
    SettingsRecord record;

    const SettingsLoad load = LoadSettingsFrom(file, record, ".", c.unmarked);
    // Both saves start from the same old bytes. This one has to run before the name changes, since
    // it must show that a save without edits gives back the texts' bytes.
    const std::string unchanged = EncodeSettingsFrom(file, record);
    record.ZAV_Pet_Name = "ねこ";
    const std::string renamed = EncodeSettingsFrom(file, record);

    EXPECT_EQ(load.encoding, c.expected);
    EXPECT_EQ(load.mayBeUtf8, c.mayBeUtf8);
    EXPECT_TRUE(load.notices.empty());
    EXPECT_EQ(record.ZAV_Pet_Name, "ねこ");
    // Undoes the rename, so that the record can be compared whole with what the load should have
    // given.
    record.ZAV_Pet_Name = c.loaded;
    EXPECT_EQ(record, expected);
    // Byte for byte: only the line ends of written lines become CR LF.
    EXPECT_EQ(unchanged, TemplateFile(c.text, c.form, c.ends, true));
    // Built from the text as read and the encoding it was read in, not as the file was made. In
    // Utf8WithoutMarkAnsweredNo the bytes E3 81 82 60 were read as 縺Ａ, so the new name is written
    // in CP932, while the other texts encode back to the same four bytes.
    EXPECT_EQ(renamed, TemplateFile(c.loaded, c.expected, c.ends, true, "ねこ"));
}

// The cases with a mark pass Cp932 as the answer for unmarked files and are still read by their
// mark, so a mark outweighs the answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileEncodingCase,
    ::testing::Values(FileCase{"Cp932", "ペット", FileEncoding::Cp932, FileEncoding::Cp932, FileEncoding::Cp932,
                               "ペット", false},
                      // CP932 texts whose bytes are valid UTF-8 as well: E8 A1 B1, E3 81 82 60, E2 80 A6.
                      FileCase{"Cp932ThatIsUtf8Kanji", "陦ｱ", FileEncoding::Cp932, FileEncoding::Cp932,
                               FileEncoding::Cp932, "陦ｱ", true},
                      FileCase{"Cp932ThatIsUtf8Hiragana", "縺Ａ", FileEncoding::Cp932, FileEncoding::Cp932,
                               FileEncoding::Cp932, "縺Ａ", true},
                      FileCase{"Cp932ThatIsUtf8Ellipsis", "窶ｦ", FileEncoding::Cp932, FileEncoding::Cp932,
                               FileEncoding::Cp932, "窶ｦ", true},
                      // The same bytes E3 81 82 60 saved as UTF-8 without a mark, with either answer at start.
                      FileCase{"Utf8WithoutMarkAnsweredNo", "あ`", FileEncoding::Utf8, FileEncoding::Cp932,
                               FileEncoding::Cp932, "縺Ａ", true},
                      FileCase{"Utf8WithoutMarkAnsweredYes", "あ`", FileEncoding::Utf8, FileEncoding::Utf8,
                               FileEncoding::Utf8, "あ`", false},
                      FileCase{"Utf8WithMark", "ペット", FileEncoding::Utf8WithMark, FileEncoding::Cp932,
                               FileEncoding::Utf8WithMark, "ペット", false},
                      FileCase{"Utf16Le", "ペット", FileEncoding::Utf16Le, FileEncoding::Cp932, FileEncoding::Utf16Le,
                               "ペット", false},
                      FileCase{"Utf16Be", "ペット", FileEncoding::Utf16Be, FileEncoding::Cp932, FileEncoding::Utf16Be,
                               "ペット", false},
                      FileCase{"CrOnly", "ペット", FileEncoding::Cp932, FileEncoding::Cp932, FileEncoding::Cp932,
                               "ペット", false, Ends::Cr},
                      FileCase{"MixedLineEnds", "ペット", FileEncoding::Cp932, FileEncoding::Cp932, FileEncoding::Cp932,
                               "ペット", false, Ends::Mixed},
                      FileCase{"Utf16CrOnly", "ペット", FileEncoding::Utf16Be, FileEncoding::Cp932,
                               FileEncoding::Utf16Be, "ペット", false, Ends::Cr}),
    CaseName());

TEST(FileEncoding, MissingFileIsCreatedInTheLoadedEncoding) {
    SettingsRecord record = TemplateRecord();
    record.Encoding = FileEncoding::Utf8WithMark;

    // With no old bytes there is no mark to go by, so the record's Encoding decides. The expected
    // bytes come from the same record saved as CP932, converted and given the mark.
    const std::string bytes = EncodeSettingsFrom("", record);

    record.Encoding = FileEncoding::Cp932;
    EXPECT_EQ(bytes, "\xEF\xBB\xBF" + DecodeCp932(EncodeSettingsFrom("", record)));
}

TEST(FileEncoding, FileWithoutMarkAfterAUtf16LoadIsCp932) {
    SettingsRecord record = TemplateRecord();
    record.Encoding = FileEncoding::Utf16Le;

    // The old file has bytes but no mark, so it can't go on as UTF-16 and the record's Encoding
    // gives way. Otherwise the kept and the new lines would be in different encodings.
    EXPECT_EQ(EncodeSettingsFrom(Template(), record), Template());
}

TEST(Utf8File, AsciiOnlyIsCp932AsItIs) {
    std::vector<LoadNotice> notices;

    Loaded("[SETTING]\r\nZAV_Pet_Name=\"x\"\r\n", &notices);

    EXPECT_EQ(notices.size(), 10u);  // only the missing integers, nothing about the encoding
}

// character is the first one the save can't write: for "안녕" that is "안", and for a CR LF it is the
// CR.
struct RefusedCase {
    std::string name;
    std::string field;  // "ZAV_Pet_Name", or an action field of action 2
    std::string text;
    std::string character;
};

class RefusedText : public ProgramFolderTestWithParam<RefusedCase> {};

TEST_P(RefusedText, NamesTheFieldAndLeavesTheFile) {
    const RefusedCase& c = GetParam();
    CreateDefaultIni();
    SettingsRecord record = Busy(3);
    if (c.field == "ZAV_Pet_Name") {
        record.ZAV_Pet_Name = c.text;
    } else {
        record.ActionTable[1].Message = c.text;
    }

    try {
        SaveSettings(record);
        FAIL() << "saved";
    } catch (const EncodeError& e) {
        // A setting's place carries action number 0. The table index 1 used above is action 2, as
        // places count from 1.
        EXPECT_EQ(e.Place(), PlaceOf(c.field, c.field == "ZAV_Pet_Name" ? 0 : 2));
        EXPECT_EQ(e.Character(), c.character);
    }
    // The refusal must come before the file is touched, so the template created at the start is
    // still there byte for byte.
    EXPECT_EQ(FileBytes(m_folder.File("zav_setting.ini")), Template());
}

// A line break inside a text would end its line in the file, and the rest, here ZAV_Pet_Top=1,
// would then be read as another key. U+FFFD has no CP932 code either, so a text that was damaged
// on load can't be saved back into a CP932 file as it is.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedText,
                         ::testing::Values(RefusedCase{"EmojiInSetting", "ZAV_Pet_Name", "ねこ🐈", "🐈"},
                                           RefusedCase{"HangulInAction", "Message", "안녕", "안"},
                                           RefusedCase{"ReplacementCharacter", "ZAV_Pet_Name", "a\uFFFD", "\uFFFD"},
                                           RefusedCase{"LineBreakInSetting", "ZAV_Pet_Name", "a\r\nZAV_Pet_Top=1",
                                                       "\r"},
                                           RefusedCase{"LineFeedInAction", "Message", "a\nb", "\n"}),
                         CaseName());

TEST_F(Settings, FailedSaveIsReportedAndLeavesTheOldState) {
    // A folder with the file's name makes the save fail without touching permissions, so this
    // works on any platform and also for root.
    std::filesystem::create_directory(PathOf(Path()));

    EXPECT_THROW(SaveSettings(Busy(2)), FileError);

    EXPECT_TRUE(std::filesystem::is_directory(PathOf(Path())));
    // The folder in the file's place is the only entry, so a failed save leaves no helper file
    // behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(PathOf(m_folder.Path())), {}), 1);
}

// Folder modes: POSIX only (Windows ignores the read-only mark of a folder).
#ifndef _WIN32
TEST_F(Settings, ReadOnlyFolderKeepsTheOldFile) {
    namespace fs = std::filesystem;
    CreateDefaultIni();
    // 1: refused with FileError; 0: saved; 2: another failure.
    const auto save = [] {
        try {
            SaveSettings(Busy(2));
            return 0;
        } catch (const FileError&) {
            return 1;
        } catch (...) {
            return 2;
        }
    };
    std::optional<int> outcome;
    if (geteuid() == 0) {
        // Root writes into any folder: the save runs as nobody, who owns the file but may not
        // write into root's folder.
        if (!NobodyIds()) GTEST_SKIP() << "no user nobody to drop to";
        ASSERT_EQ(chown(Path().c_str(), NobodyIds()->uid, NobodyIds()->gid), 0);
        fs::permissions(m_folder.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                             fs::perms::others_read | fs::perms::others_exec);
        // A child process drops the rights, because the test process itself must stay root. 200 is
        // none of the results of save, so a failed change of user can't pass for a refused write.
        outcome = RunInChild([&save] { return BecomeNobody() ? save() : 200; });
    } else {
        fs::permissions(m_folder.Path(), fs::perms::owner_read | fs::perms::owner_exec);
        outcome = save();
        // Write permission comes back before the checks, so that the folder can be cleaned up even
        // if one of them fails.
        fs::permissions(m_folder.Path(), fs::perms::owner_all);
    }

    EXPECT_EQ(outcome, 1);
    EXPECT_EQ(FileBytes(Path()), Template());
}
#endif

// WriteIni key by key, in the order and forms of a save: the behaviour SaveSettings keeps
// while reading and writing the file only once.
void SaveKeyByKey(const SettingsRecord& record) {
    // Settings come first, then actions 1 to the count, each value put through StoredValue with
    // the key's form. The order matters for the comparison, because keys new to the file are added
    // as they come.
    for (const SettingKey& key : kSettingKeys) {
        WriteIni(std::string(kSettingSection), std::string(key.name), StoredValue(FieldText(record, key), key.form));
    }
    for (int n = 1; n <= record.ZAV_Pet_Action_Count; ++n) {
        for (const ActionKey& key : kActionKeys) {
            WriteIni(std::string(kActionSection), ActionKeyName(n, key),
                     StoredValue(record.ActionTable[static_cast<std::size_t>(n - 1)].*key.member, key.form));
        }
    }
}

struct EquivalenceCase {
    std::string name;
    std::optional<std::string> file;
    int count;
};

class SaveEquivalence : public ProgramFolderTestWithParam<EquivalenceCase> {};

TEST_P(SaveEquivalence, OneWriteGivesTheBytesOfKeyByKeyWrites) {
    const EquivalenceCase& c = GetParam();
    const std::string path = m_folder.File("zav_setting.ini");
    const SettingsRecord record = Busy(c.count);
    if (c.file) PutFile(path, *c.file);
    SaveKeyByKey(record);
    const std::string keyByKey = FileBytes(path);
    // Puts the starting state back, or removes the file if there was none. Without this
    // SaveSettings would start from the result of the first way and the comparison would prove
    // little.
    if (c.file) {
        PutFile(path, *c.file);
    } else {
        std::filesystem::remove(PathOf(path));
    }

    SaveSettings(record);

    EXPECT_EQ(FileBytes(path), keyByKey);
}

// HandEdited gathers what a rewrite could disturb: sections in the other order and in other
// letters, blanks round the equals sign, a line ended by LF alone, a comment, a foreign section, a
// second [SETTING] and a last line without an end. In the final case the file has nine actions and
// the record four, so both ways must treat actions 5 to 9 alike.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveEquivalence,
    ::testing::Values(
        EquivalenceCase{"NoFile", std::nullopt, 3}, EquivalenceCase{"Template", Template(), 4},
        EquivalenceCase{"TemplateNoActions", Template(), 0},
        EquivalenceCase{"HandEdited",
                        "; my pet\r\n[action]\r\nact2_image = \"x\"\r\n\r\n[SETTING]\r\nZAV_Pet_Top=1\n;old\r\n\r\n"
                        "[Other]\r\nZAV_Pet_Left=5\r\n[SETTING]\r\nZAV_Pet_Name=dup",
                        3},
        EquivalenceCase{"MoreActionsThanCount",
                        WithLine(Template(), "ZAV_Pet_Action_Count=1", "ZAV_Pet_Action_Count=9") + ActionLines(2, 9),
                        4}),
    CaseName());

}  // namespace
