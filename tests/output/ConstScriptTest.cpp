/*
 * Checks the script of constants built from a settings record: its fixed layout, how each kind of
 * value is written, and which texts are refused. BuildConstScript gives the text for the line and
 * column checks, which need no folder. WriteConstScript is run inside a fixture's program folder,
 * where its result is compared byte for byte with a golden file or, after a refusal, with the old
 * file put there beforehand.
 */
#include "ConstScript.h"

#include <gtest/gtest.h>

#include <functional>

#include "Errors.h"
#include "FileIo.h"
#include "ScriptRecords.h"
#include "ScriptTestSupport.h"
#include "CoreTestSupport.h"

namespace {

// The same for every record: the actions add no lines here, and a text with a line break is
// refused.
constexpr std::size_t kConstLineCount = 43;

// Keeps long runs of padding countable in the expected lines.
std::string Spaces(std::size_t n) { return std::string(n, ' '); }

class ConstScript : public ProgramFolderTest {
protected:
    std::string Path() const { return m_folder.File("zav_const.js"); }
};

TEST_F(ConstScript, TemplateIsWrittenByteForByte) {
    WriteConstScript(TemplateRecord());

    EXPECT_EQ(FileBytes(Path()), TestData("template_zav_const.js"));
}

TEST_F(ConstScript, ReplacesALongerFileInsteadOfAppending) {
    std::string old;
    // 200 lines against the 43 of the new file, so leftovers of the old one would show.
    for (int i = 0; i < 200; ++i) old += "var old_line_" + std::to_string(i) + " = 0;\r\n";
    PutFile(Path(), old);

    WriteConstScript(TemplateRecord());

    EXPECT_EQ(FileBytes(Path()), TestData("template_zav_const.js"));
}

TEST_F(ConstScript, FolderThatDoesNotExistIsReportedAndNothingIsCreated) {
    SetProgramFolder(m_folder.File("missing"));

    EXPECT_THROW(WriteConstScript(TemplateRecord()), FileError);

    // The writer must report the missing folder, not create it.
    EXPECT_FALSE(FileExists(m_folder.File("missing")));
}

TEST(ConstScriptPath, JoinsTheFolderWithOneSeparator) {
    std::string atRoot, inFolder;
    {
        const ScopedProgramFolder root(kRoot);
        atRoot = ConstScriptPath();
    }
    {
        const ScopedProgramFolder folder(kFolder);
        inFolder = ConstScriptPath();
    }

    EXPECT_EQ(atRoot, std::string(kRoot) + "zav_const.js");
    EXPECT_EQ(inFolder, std::string(kFolder) + kSeparator + "zav_const.js");
}

// One line of the file (numbered from 1) after a change to the template record.
struct LineCase {
    std::string name;
    // Applied to a fresh template record, so each case differs from the template by this change
    // alone.
    std::function<void(SettingsRecord&)> change;
    std::size_t line;
    std::string expected;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class ConstScriptLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ConstScriptLine, IsWrittenWhole) {
    SettingsRecord record = TemplateRecord();
    GetParam().change(record);

    const std::vector<std::string> lines = ScriptLines(BuildConstScript(record));

    ASSERT_EQ(lines.size(), kConstLineCount);
    // The case counts lines from 1, the vector from 0.
    EXPECT_EQ(lines[GetParam().line - 1], GetParam().expected);
}

// For the cases whose line is expected with the template's values as they are.
void Unchanged(SettingsRecord&) {}

// The gap before a trailing comment is a fixed number of blanks per line and does not depend on
// the value. The pet name has 27 after "" and 27 after a longer name, so a long value pushes its
// comment to the right. Texts are quoted but not escaped, while ZAV_Pet_Use_Cookie is written bare
// whatever it holds. The smallest 32-bit number is spelled -2147483647 - 1 because 2147483648 does
// not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConstScriptLine,
    ::testing::Values(
        LineCase{"CookieLifetimeIsTheExpression", Unchanged, 29,
                 "var ZAV_Cookie_Exp          = 1000*60*60*24;                //クッキーの有効期限用定数"},
        LineCase{"DigitCountWithFullWidthFour", Unchanged, 31,
                 "var ZAV_Cookie_Digits       = 4;                            //４桁用"},
        LineCase{"NoMoveCode", Unchanged, 34, "var ZAV_Type_NoMove         = 0;"},
        LineCase{"MoveCode", Unchanged, 35, "var ZAV_Type_Move           = 1;"},
        LineCase{"NoMessageCode", Unchanged, 37, "var ZAV_Type_NoMessage      = 0;"},
        LineCase{"AnchorMsgCode", Unchanged, 38, "var ZAV_Type_AnchorMsg      = 1;"},
        LineCase{"AnchorMsgAftCode", Unchanged, 39, "var ZAV_Type_AnchorMsgAft   = 2;"},
        LineCase{"ImageTagId", Unchanged, 41, "var ZAV_Img_Tag_ID          = \"rupImgTagId\";"},
        LineCase{"SpanTagId", Unchanged, 42, "var ZAV_Span_Tag_ID         = \"rupSpanTagId\";"},
        LineCase{"MessageTagId", Unchanged, 43, "var ZAV_Msg_Tag_ID          = \"rupMsgTagId\";"},
        LineCase{"NegativeNumber", [](SettingsRecord& r) { r.ZAV_Pet_Message_Top = -60; }, 13,
                 "var ZAV_Pet_Message_Top     = -60;" + Spaces(26) + "//メッセージ枠の表示位置 Top"},
        LineCase{"EmptyTextIsTwoQuotes", [](SettingsRecord& r) { r.ZAV_Pet_Name.clear(); }, 3,
                 "var ZAV_Pet_Name            = \"\";" + Spaces(27) + "//ペット名"},
        LineCase{"BlanksAtTheEndsKept", [](SettingsRecord& r) { r.ZAV_Pet_Name = "  ポチ  "; }, 3,
                 "var ZAV_Pet_Name            = \"  ポチ  \";" + Spaces(27) + "//ペット名"},
        LineCase{"QuotesBackslashAndMarkupUnescaped",
                 [](SettingsRecord& r) { r.ZAV_Cookie_Count_Msg = R"(a"b\c<br>'d')"; }, 15,
                 R"(var ZAV_Cookie_Count_Msg    = "a"b\c<br>'d'";)" + Spaces(3) + "//クッキー使用時のメッセージ"},
        LineCase{"UseCookieIsBare", [](SettingsRecord& r) { r.ZAV_Pet_Use_Cookie = "0"; }, 7,
                 "var ZAV_Pet_Use_Cookie      = 0;" + Spaces(28) + "//クッキーの使用:1  不使用:0"},
        LineCase{"UseCookieBareWhateverItHolds", [](SettingsRecord& r) { r.ZAV_Pet_Use_Cookie = "\"yes\""; }, 7,
                 "var ZAV_Pet_Use_Cookie      = \"yes\";" + Spaces(28) + "//クッキーの使用:1  不使用:0"},
        LineCase{"NegativeCountStated", [](SettingsRecord& r) { r.ZAV_Pet_Action_Count = -1; }, 6,
                 "var ZAV_Pet_Action_Count    = -1;" + Spaces(27) + "//アクションの数"},
        LineCase{"ZeroCountStated", [](SettingsRecord& r) { r.ZAV_Pet_Action_Count = 0; }, 6,
                 "var ZAV_Pet_Action_Count    = 0;" + Spaces(27) + "//アクションの数"},
        LineCase{"SmallestInt32", [](SettingsRecord& r) { r.ZAV_Act_S_time = -2147483647 - 1; }, 19,
                 "var ZAV_Act_S_time          = -2147483648;" + Spaces(25) + "//次のアクションへの間隔"},
        LineCase{"LongValueMovesTheComment", [](SettingsRecord& r) { r.ZAV_Msg_Border = std::string(300, 'x'); }, 23,
                 "var ZAV_Msg_Border          = \"" + std::string(300, 'x') + "\";" + Spaces(12) +
                     "//メッセージ枠のborder設定"}),
    CaseName());

// "var " takes 4 characters and the name is padded to 24, so the equals sign is at index 28,
// column 29, and the value starts at index 30.
TEST(ConstScriptLines, DeclarationsPutTheEqualsSignInColumn29) {
    const std::vector<std::string> lines = ScriptLines(BuildConstScript(TrickyRecord()));

    ASSERT_EQ(lines.size(), kConstLineCount);
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        // Testing empty first matters, as back() on an empty string is undefined.
        EXPECT_TRUE(line.empty() || line.back() != ' ');
        // Blank lines and comment lines have no columns to check.
        if (line.rfind("var ", 0) != 0) continue;
        EXPECT_EQ(line.substr(28, 2), "= ");
        EXPECT_NE(line[30], ' ');
        // The name, then nothing but the padding up to the "=".
        const std::string padded = line.substr(4, 24);
        // A name must leave at least one blank in its 24 characters. ZAV_Pet_Name has 12, so
        // nameEnd is 12 and the other 12 must all be blanks.
        const std::size_t nameEnd = padded.find(' ');
        ASSERT_NE(nameEnd, std::string::npos);
        EXPECT_EQ(padded.find_first_not_of(' ', nameEnd), std::string::npos);
    }
}

class ConstScriptRefusal : public ProgramFolderTest {};

TEST_F(ConstScriptRefusal, CharacterCp932CannotHoldNamesTheFieldAndKeepsTheOldFile) {
    const std::string old = "// the old script\r\n";
    const std::string path = m_folder.File("zav_const.js");
    PutFile(path, old);
    for (const SettingKey& key : kSettingKeys) {
        // Number settings cannot hold a character that fails to encode, so they are passed over.
        if (key.type != FieldType::Text) continue;
        SCOPED_TRACE(std::string(key.name));
        // A new record each round leaves one bad field at a time, so the place in the error can
        // only be this key's.
        SettingsRecord record = TemplateRecord();
        // The "ok" in front shows that the error carries the one character and not the whole text.
        record.*key.text = "ok\xF0\x9F\x98\x80";

        try {
            WriteConstScript(record);
            ADD_FAILURE() << "written";
        } catch (const EncodeError& e) {
            EXPECT_EQ(e.Place(), FieldPlace::Setting(key));
            EXPECT_EQ(e.Character(), "\xF0\x9F\x98\x80");
        }

        // Checked in every round against the file put there once, so a write by any key would be
        // noticed.
        EXPECT_EQ(FileBytes(path), old);
    }
}

TEST_F(ConstScriptRefusal, LineBreakInATextIsRefused) {
    const std::string path = m_folder.File("zav_const.js");
    PutFile(path, "old");
    SettingsRecord record = TemplateRecord();
    // A lone "\n" is enough to be refused; written out, it would split the declaration over two
    // lines.
    record.ZAV_AnchorMsg_Msg = "first\nsecond";

    try {
        WriteConstScript(record);
        ADD_FAILURE() << "written";
    } catch (const EncodeError& e) {
        EXPECT_EQ(e.Place(), PlaceOf("ZAV_AnchorMsg_Msg"));
    }

    EXPECT_EQ(FileBytes(path), "old");
}

}  // namespace
