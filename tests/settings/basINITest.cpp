/*
 * Takes the settings functions through a real zav_setting.ini: creating it from the template,
 * reading and writing single keys, and saving and loading a whole SettingsRecord. Texts go in and
 * come out as UTF-8, while the file holds CP932 unless its encoding is chosen otherwise, so many
 * tests compare the raw bytes as well as the decoded value. The functions take no path; they find
 * the file through the program folder, which the tests redirect before the first call. Failures
 * are expected as exceptions, and the checks after them look at what is left on disk.
 */
#include "basINI.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "Errors.h"
#include "FileFault.h"
#include "CoreTestSupport.h"
#include "Profile.h"
#include "basMain.h"

namespace {

class BasIni : public ProgramFolderTest {
protected:
    // Builds the expected path without IniFilePath(), so that function can be tested against it.
    std::string Path() const { return m_folder.File("zav_setting.ini"); }
};

TEST(IniFilePath, RootFolderGetsOneSeparator) {
    // Only the path is computed here; nothing is read from or written to the root folder.
    const ScopedProgramFolder root("/");

    EXPECT_EQ(IniFilePath(), "/zav_setting.ini");
}

TEST_F(BasIni, PathIsInProgramFolder) { EXPECT_EQ(IniFilePath(), Path()); }

TEST(DefaultIni, IsTheThirtyTemplateLines) { EXPECT_EQ(DefaultIniBytes(), TestData("default_zav_setting.ini")); }

TEST_F(BasIni, FirstStartCreatesTheTemplate) {
    CreateDefaultIni();

    EXPECT_EQ(FileBytes(Path()), TestData("default_zav_setting.ini"));
}

TEST_F(BasIni, ExistingFileIsNeverTouched) {
    // This content lacks every section of the template, so even a file without a single usable
    // setting is left as it is.
    PutFile(Path(), "[OTHER]\n");

    CreateDefaultIni();

    EXPECT_EQ(FileBytes(Path()), "[OTHER]\n");
}

// A file on a share that does not answer: the read is given up at the start's deadline and the
// file taken as unreadable, so neither the start nor an output waits for it without bound.
TEST_F(BasIni, ASettingsFileThatDoesNotAnswerIsUnreadable) {
    PutFile(Path(), "[SETTING]\r\n");
    StallReads(true);

    // The error is kept until the stall is switched off again. ASSERT_TRUE leaves the test at once
    // when it fails, and doing that with the stall still on would skip the reset.
    std::optional<FileError> error;
    try {
        ReadSettingsFile();
    } catch (const FileError& e) {
        error = e;
    }
    StallReads(false);

    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->GetKind(), FileError::Kind::NoAnswer);
    EXPECT_EQ(error->GetAction(), FileError::Action::Read);
    EXPECT_EQ(error->Path(), Path());
    // The same file reads normally once it answers, so giving up on it once has no lasting effect.
    EXPECT_EQ(ReadSettingsFile(), "[SETTING]\r\n");
}

TEST(DefaultIniFailure, MissingFolderIsReported) {
    TempFolder folder;
    // The folder "gone" is never created, so there is nowhere to put the file.
    const ScopedProgramFolder gone(folder.File("gone"));

    EXPECT_THROW(CreateDefaultIni(), FileError);
}

TEST_F(BasIni, ReadGivesDefaultWhenFileSectionOrKeyIsMissing) {
    // The default is asked for at three levels in turn: no file at all, then a file without the
    // section, then a section without the key.
    EXPECT_EQ(ReadIni("SETTING", "ZAV_Pet_Top", "d"), "d");

    PutFile(Path(), "[SETTING]\r\nZAV_Pet_Top=60\r\n");

    EXPECT_EQ(ReadIni("ACTION", "ZAV_Pet_Top", "d"), "d");
    EXPECT_EQ(ReadIni("SETTING", "ZAV_Pet_Left", ""), "");
    EXPECT_EQ(ReadIni("SETTING", "ZAV_Pet_Top", "d"), "60");
}

TEST_F(BasIni, ReadDecodesCp932) {
    CreateDefaultIni();

    // The file holds CP932 bytes, and the expected literals are their UTF-8 form.
    EXPECT_EQ(ReadIni("SETTING", "ZAV_AnchorMsgAft_Msg", ""), "↓ここ行ってみる？<br>");
    EXPECT_EQ(ReadIni("ACTION", "Act1_Message", ""), "サンプル");
}

TEST_F(BasIni, WriteCreatesTheFile) {
    WriteIni("SETTING", "ZAV_Pet_Name", "\"ペット\"");

    EXPECT_EQ(FileBytes(Path()), "[SETTING]\r\nZAV_Pet_Name=\"\x83\x79\x83\x62\x83\x67\"\r\n");
}

TEST_F(BasIni, WriteKeepsTheKeysPlace) {
    CreateDefaultIni();
    std::string expected = TestData("default_zav_setting.ini");
    const std::string line = "ZAV_Pet_Top=60\r\n";
    // The expected text is the template with this one line exchanged, so a key moved to another
    // place fails too. If the template lost the line, find would give npos and replace would throw
    // std::out_of_range.
    expected.replace(expected.find(line), line.size(), "ZAV_Pet_Top=-5\r\n");

    WriteIni("SETTING", "ZAV_Pet_Top", "-5");

    EXPECT_EQ(FileBytes(Path()), expected);
}

TEST_F(BasIni, WriteRefusesWhatTheFileCannotHold) {
    CreateDefaultIni();

    // The emoji has no CP932 code, so it could be written only by losing it.
    EXPECT_THROW(WriteIni("SETTING", "ZAV_Pet_Name", "\"🐈\""), EncodeError);
    // The line break would end the value early and turn the rest into a ZAV_Pet_Top line of its
    // own.
    EXPECT_THROW(WriteIni("SETTING", "ZAV_Pet_Name", "\"a\r\nZAV_Pet_Top=1\""), EncodeError);

    EXPECT_EQ(FileBytes(Path()), TestData("default_zav_setting.ini"));
}

TEST_F(BasIni, WriteFailureIsReportedAndLeavesNoFile) {
    std::filesystem::create_directory(PathOf(Path()));

    EXPECT_THROW(WriteIni("SETTING", "ZAV_Pet_Top", "1"), FileError);

    EXPECT_TRUE(std::filesystem::is_directory(PathOf(Path())));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(PathOf(m_folder.Path())), {}), 1);
}

TEST_F(BasIni, WriteIntoUtf8FileKeepsUtf8) {
    PutFile(Path(), "\xEF\xBB\xBF[SETTING]\r\nZAV_Pet_Name=\"ペット\"\r\n");

    // This call passes no encoding, so the mark at the start of the file is what keeps the new
    // content in UTF-8.
    WriteIni("SETTING", "ZAV_Pet_Top", "1");

    EXPECT_EQ(FileBytes(Path()), "\xEF\xBB\xBF[SETTING]\r\nZAV_Pet_Name=\"ペット\"\r\nZAV_Pet_Top=1\r\n");
    EXPECT_EQ(ReadIni("SETTING", "ZAV_Pet_Name", ""), "ペット");
}

// CP932 texts whose bytes are also valid UTF-8 come back as they were written.
class BasIniCp932 : public ProgramFolderTestWithParam<std::pair<std::string, std::string>> {};

TEST_P(BasIniCp932, WrittenTextReadsBackAsItself) {
    const std::string path = m_folder.File("zav_setting.ini");

    WriteIni("S", "k", GetParam().first);

    EXPECT_EQ(FileBytes(path), "[S]\r\nk=" + GetParam().second + "\r\n");
    EXPECT_EQ(ReadIni("S", "k", ""), GetParam().first);
    // A wrong decoding would be written back as different bytes, so the second round shows that
    // reading and saving again does not alter the file.
    WriteIni("S", "k", ReadIni("S", "k", ""));
    EXPECT_EQ(FileBytes(path), "[S]\r\nk=" + GetParam().second + "\r\n");
}

// Each pair is the UTF-8 text and its CP932 bytes. E2 80 A6, for example, is 窶ｦ in CP932 but an
// ellipsis in UTF-8. The file has no mark, and being valid UTF-8 must not be enough to have it
// read as such.
INSTANTIATE_TEST_SUITE_P(Cases, BasIniCp932,
                         ::testing::Values(std::pair<std::string, std::string>{"陦ｱ", "\xE8\xA1\xB1"},
                                           std::pair<std::string, std::string>{"縺Ａ", "\xE3\x81\x82\x60"},
                                           std::pair<std::string, std::string>{"窶ｦ", "\xE2\x80\xA6"},
                                           std::pair<std::string, std::string>{"陦ア", "\xE8\xA1\x83\x41"}));

TEST_F(BasIni, KeyWithTrailByteLikeALetterIsAKeyOfItsOwn) {
    WriteIni("S", "ア", "1");

    // The encoded names are 83 41 and 83 61, which differ just as A and a do. Folding letter case
    // byte by byte would replace the first key instead of adding a second.
    WriteIni("S", "ヂ", "new");

    EXPECT_EQ(FileBytes(Path()), "[S]\r\n\x83\x41=1\r\n\x83\x61=new\r\n");
    EXPECT_EQ(ReadIni("S", "ア", ""), "1");
    EXPECT_EQ(ReadIni("S", "ヂ", ""), "new");
}

TEST_F(BasIni, SectionWithTrailByteLikeALetterIsASectionOfItsOwn) {
    WriteIni("セ", "k", "1");

    WriteIni("ホ", "k", "2");

    EXPECT_EQ(ReadIni("セ", "k", ""), "1");
    EXPECT_EQ(ReadIni("ホ", "k", ""), "2");
}

TEST_F(BasIni, CrOnlyFileIsReadLineByLine) {
    PutFile(Path(), "[S]\rk=1\rj=2\r");

    EXPECT_EQ(ReadIni("S", "k", ""), "1");
    EXPECT_EQ(ReadIni("S", "j", ""), "2");
}

}  // namespace

// The settings file's read limit holds the largest file the program writes, in each encoding it
// keeps: 501 actions and every text at the 1,024 bytes a value keeps, ASCII in UTF-16 (two
// bytes each) and half-width katakana in UTF-8 (three bytes each).
struct LargestFileCase {
    std::string name;
    FileEncoding encoding;
    std::string character;  // one CP932 byte each
};

class LargestSettingsFile : public ProgramFolderTestWithParam<LargestFileCase> {};

TEST_P(LargestSettingsFile, IsReadWithinTheLimit) {
    SettingsRecord record = TemplateRecord();
    record.Encoding = GetParam().encoding;
    std::string text;
    // The loop counts characters, each one byte in CP932, so the text reaches the value limit
    // exactly. In the file, 1024 half-width katakana take 3072 bytes as UTF-8, and 1024 letters
    // take 2048 as UTF-16.
    for (std::size_t i = 0; i < kMaxValueBytes; ++i) text += GetParam().character;
    for (const SettingKey& key : kSettingKeys) {
        // The type is tested first because key.text is used as a member pointer only for text
        // fields. ZAV_Pet_Use_Cookie is a text field as well but keeps its template value.
        if (key.type == FieldType::Text && key.text != &SettingsRecord::ZAV_Pet_Use_Cookie) record.*key.text = text;
    }
    record.ZAV_Pet_Action_Count = kActionSlots;
    for (ActionEntry& entry : record.ActionTable) entry = {text, text, "1", text};
    SaveSettings(record);
    SettingsRecord loaded;

    const std::size_t size = FileBytes(IniFilePath()).size();
    LoadSettings(loaded);

    // A larger kActionSlots or kMaxValueBytes makes the saved file grow, so the read limit has to
    // be raised along with them.
    EXPECT_LE(size, kMaxSettingsFileBytes);
    // Index 500 is the last of the 501 slots, and its message must come back at full length.
    EXPECT_EQ(loaded.ActionTable[500].Message, text);
}

INSTANTIATE_TEST_SUITE_P(Encodings, LargestSettingsFile,
                         ::testing::Values(LargestFileCase{"Cp932", FileEncoding::Cp932, "x"},
                                           LargestFileCase{"Utf16", FileEncoding::Utf16Le, "x"},
                                           LargestFileCase{"Utf8HalfWidthKatakana", FileEncoding::Utf8WithMark, "ｱ"}),
                         CaseName());
