#include "basINI.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Errors.h"
#include "CoreTestSupport.h"

namespace {

class BasIni : public ProgramFolderTest {
protected:
    std::string Path() const { return m_folder.File("zav_setting.ini"); }
};

TEST(IniFilePath, RootFolderGetsOneSeparator) {
    const std::string saved = ProgramFolder();
    SetProgramFolder("/");

    const std::string path = IniFilePath();

    SetProgramFolder(saved);
    EXPECT_EQ(path, "/zav_setting.ini");
}

TEST_F(BasIni, PathIsInProgramFolder) { EXPECT_EQ(IniFilePath(), Path()); }

TEST(DefaultIni, IsTheThirtyTemplateLines) { EXPECT_EQ(DefaultIniBytes(), TestData("default_zav_setting.ini")); }

TEST_F(BasIni, FirstStartCreatesTheTemplate) {
    CreateDefaultIni();

    EXPECT_EQ(FileBytes(Path()), TestData("default_zav_setting.ini"));
}

TEST_F(BasIni, ExistingFileIsNeverTouched) {
    PutFile(Path(), "[OTHER]\n");

    CreateDefaultIni();

    EXPECT_EQ(FileBytes(Path()), "[OTHER]\n");
}

TEST(DefaultIniFailure, MissingFolderIsReported) {
    const std::string saved = ProgramFolder();
    TempFolder folder;
    SetProgramFolder(folder.File("gone"));

    EXPECT_THROW(CreateDefaultIni(), FileError);

    SetProgramFolder(saved);
}

TEST_F(BasIni, ReadGivesDefaultWhenFileSectionOrKeyIsMissing) {
    EXPECT_EQ(ReadIni("SETTING", "ZAV_Pet_Top", "d"), "d");

    PutFile(Path(), "[SETTING]\r\nZAV_Pet_Top=60\r\n");

    EXPECT_EQ(ReadIni("ACTION", "ZAV_Pet_Top", "d"), "d");
    EXPECT_EQ(ReadIni("SETTING", "ZAV_Pet_Left", ""), "");
    EXPECT_EQ(ReadIni("SETTING", "ZAV_Pet_Top", "d"), "60");
}

TEST_F(BasIni, ReadDecodesCp932) {
    CreateDefaultIni();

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
    expected.replace(expected.find(line), line.size(), "ZAV_Pet_Top=-5\r\n");

    WriteIni("SETTING", "ZAV_Pet_Top", "-5");

    EXPECT_EQ(FileBytes(Path()), expected);
}

TEST_F(BasIni, WriteRefusesWhatTheFileCannotHold) {
    CreateDefaultIni();

    EXPECT_THROW(WriteIni("SETTING", "ZAV_Pet_Name", "\"🐈\""), EncodeError);
    EXPECT_THROW(WriteIni("SETTING", "ZAV_Pet_Name", "\"a\r\nZAV_Pet_Top=1\""), EncodeError);

    EXPECT_EQ(FileBytes(Path()), TestData("default_zav_setting.ini"));
}

TEST_F(BasIni, WriteFailureIsReportedAndLeavesNoFile) {
    std::filesystem::create_directory(Path());

    EXPECT_THROW(WriteIni("SETTING", "ZAV_Pet_Top", "1"), FileError);

    EXPECT_TRUE(std::filesystem::is_directory(Path()));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.Path()), {}), 1);
}

TEST_F(BasIni, WriteIntoUtf8FileStoresCp932) {
    PutFile(Path(), "\xEF\xBB\xBF[SETTING]\r\nZAV_Pet_Name=\"ペット\"\r\n");

    WriteIni("SETTING", "ZAV_Pet_Top", "1");

    EXPECT_EQ(FileBytes(Path()), "[SETTING]\r\nZAV_Pet_Name=\"\x83\x79\x83\x62\x83\x67\"\r\nZAV_Pet_Top=1\r\n");
}

TEST(IniValue, Utf8LineCp932CannotHoldIsNamed) {
    ProfileText profile = ParseIniBytes("[SETTING]\r\n; 🐈\r\n");
    WriteIniValue(profile, "SETTING", "ZAV_Pet_Top", "1", "ZAV_Pet_Top");

    try {
        IniFileBytes(profile);
        FAIL() << "no EncodeError";
    } catch (const EncodeError& e) {
        EXPECT_EQ(e.Field(), "zav_setting.ini 3 行目");
        EXPECT_EQ(e.Character(), "🐈");
    }
}

TEST(IniValue, UnreadableBytesBecomeReplacementCharacters) {
    const ProfileText profile = ParseIniBytes("[S]\r\nk=a\x80" "b\r\n");
    bool hadInvalid = false;

    const std::optional<std::string> text = ReadIniValue(profile, "S", "k", &hadInvalid);

    EXPECT_EQ(text, "a\xEF\xBF\xBD" "b");
    EXPECT_TRUE(hadInvalid);
}

}  // namespace
