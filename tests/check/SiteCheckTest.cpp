/*
 * Builds a small site folder for each fixture test, changes a field or two of a record that gives
 * no findings, and compares what the check then reports. CleanRecord supplies that record and
 * SiteFolderTest the files, so a finding can be put down to the test's own change. Two
 * table-driven suites cover image paths and other texts; single tests after them cover the page's
 * reading of backslashes, the action count, the order of findings and exact file names. The last
 * test needs no folder and fixes the words for kinds and places.
 */
#include "SiteCheck.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "CoreTestSupport.h"
#include "PageRun.h"
#include "basMain.h"

namespace {

using Kind = Finding::Kind;

// A record that finds nothing in the fixture folder.
SettingsRecord CleanRecord() {
    // The template alone would not do as a starting point: the suites below expect a Placeholder
    // for a template's image, cookie name and message, so those fields get values of their own
    // here.
    SettingsRecord record = TemplateRecord();
    record.ZAV_Pet_Default_Image = "img/pet.gif";
    record.ZAV_Pet_DD_Image = "walk.png";
    record.ZAV_Cookie_Name = "my_pet_counter";
    // Two actions count, which are ActionTable[0] and ActionTable[1]. A test that fills
    // ActionTable[2] without raising this number expects no finding from it.
    record.ZAV_Pet_Action_Count = 2;
    record.ActionTable[0] = {"img/pet.gif", "こんにちは", "0", ""};
    record.ActionTable[1] = {"walk.png", "0", "1", "500"};
    return record;
}

// The site's folder: images that work, images that break, and names that differ only in case.
class SiteFolderTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        std::filesystem::create_directory(PathOf(m_folder.File("img")));
        // A folder with an image's name, for the case AFolder: the path exists, so the expected
        // kind is NotImage and not Missing.
        std::filesystem::create_directory(PathOf(m_folder.File("dir.gif")));
        const std::string gif = TestData("site/pet.gif");
        const std::string png = TestData("site/walk.png");
        PutFile(JoinPath(m_folder.File("img"), "pet.gif"), gif);
        PutFile(m_folder.File("walk.png"), png);
        PutFile(m_folder.File("ペット.gif"), gif);
        PutFile(m_folder.File("space name.png"), png);
        PutFile(m_folder.File("empty.gif"), "");
        // Dropping the last 10 bytes keeps the PNG signature at the front, so a look at the first
        // bytes alone would not tell this file from a whole one.
        PutFile(m_folder.File("cut.png"), png.substr(0, png.size() - 10));
        PutFile(m_folder.File("note.gif"), "not a picture\r\n");
    }

    std::vector<Finding> Check(const SettingsRecord& record) { return CheckRecord(record, m_folder.Path()); }
};

TEST_F(SiteFolderTest, CleanRecordFindsNothing) { EXPECT_EQ(Check(CleanRecord()), std::vector<Finding>{}); }

// One image path and the kinds it must give, in the order in which the check reports them. An
// empty kinds means that the path gives no finding.
struct ImageCase {
    const char* name;
    std::string image;
    std::vector<Kind> kinds;
    // Compared only when a finding of the kind Case turns up, as proposal is for Backslash. A
    // Backslash case that leaves proposal out, such as WindowsPath, thereby expects an empty
    // proposal.
    std::string found = {};     // Case: the names as the folder holds them
    std::string proposal = {};  // Backslash
};

// GoogleTest finds this overload by argument-dependent lookup, so a failure names the case and
// does not dump the struct's bytes.
void PrintTo(const ImageCase& c, std::ostream* out) { *out << c.name; }

class ImagePaths : public SiteFolderTest, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(ImagePaths, GiveTheirKinds) {
    const ImageCase& c = GetParam();
    SettingsRecord record = CleanRecord();
    // Index 1 of the table is action 2 in a FieldPlace, which counts from 1. The first row keeps
    // its working image, so each finding must stand at Act2_Image.
    record.ActionTable[1].Image = c.image;

    const std::vector<Finding> findings = Check(record);

    std::vector<Kind> kinds;
    for (const Finding& finding : findings) {
        EXPECT_EQ(finding.place, FieldPlace::Action(2, ActionField::Image));
        EXPECT_EQ(finding.value, c.image);
        kinds.push_back(finding.kind);
        if (finding.kind == Kind::Case) {
            EXPECT_EQ(finding.found, c.found);
        }
        if (finding.kind == Kind::Backslash) {
            EXPECT_EQ(finding.proposal, c.proposal);
        }
    }
    EXPECT_EQ(kinds, c.kinds);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImagePaths,
    ::testing::Values(
        ImageCase{"InAFolder", "img/pet.gif", {}}, ImageCase{"InTheFolder", "walk.png", {}},
        ImageCase{"ThroughDotAndDotDot", "./img/../walk.png", {}},
        ImageCase{"NonAsciiName", "ペット.gif", {}}, ImageCase{"PercentEncoded", "space%20name.png", {}},
        ImageCase{"WithQuery", "walk.png?v=2", {}}, ImageCase{"Empty", "", {}},
        ImageCase{"FromTheSiteRoot", "/img/pet.gif", {}},
        ImageCase{"SecureUrl", "https://www.example.jp.test/a.gif", {}},
        ImageCase{"NameInOtherCase", "img/Pet.GIF", {Kind::Case}, "img/pet.gif"},
        ImageCase{"FolderInOtherCase", "IMG/pet.gif", {Kind::Case}, "img/pet.gif"},
        ImageCase{"FileInOtherCase", "Walk.PNG", {Kind::Case}, "walk.png"},
        ImageCase{"NoSuchFile", "img/none.gif", {Kind::Missing}},
        ImageCase{"NoSuchFolder", "pictures/pet.gif", {Kind::Missing}},
        ImageCase{"EmptyFile", "empty.gif", {Kind::NotImage}}, ImageCase{"TruncatedPng", "cut.png", {Kind::NotImage}},
        ImageCase{"TextFile", "note.gif", {Kind::NotImage}}, ImageCase{"AFolder", "dir.gif", {Kind::NotImage}},
        ImageCase{"HttpUrl", "http://www.example.jp.test/a.gif", {Kind::Insecure}},
        ImageCase{"TemplateImage", "http://example.com/hoge3.gif", {Kind::Insecure, Kind::Placeholder}},
        ImageCase{"ExampleHost", "https://img.example.net/a.gif", {Kind::Placeholder}},
        ImageCase{"WindowsPath", "C:\\Users\\hanako\\Pictures\\new.gif", {Kind::LocalPath, Kind::Backslash}},
        ImageCase{"FileUrl", "file:///home/hanako/a.gif", {Kind::LocalPath}},
        ImageCase{"HomeFolder", "/home/hanako/a.gif", {Kind::LocalPath}},
        ImageCase{"Backslash", "img\\pet.gif", {Kind::Backslash}, "", "img/pet.gif"},
        ImageCase{"YenSign", "img¥pet.gif", {Kind::Backslash}, "", "img/pet.gif"}),
    CaseName());

struct TextCase {
    const char* name;
    std::string_view key;
    std::string value;
    std::vector<Kind> kinds;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class SettingTexts : public SiteFolderTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(SettingTexts, GiveTheirKinds) {
    const TextCase& c = GetParam();
    SettingsRecord record = CleanRecord();
    // A key names either a plain setting or a field of one action. Act1_Message has no place.key;
    // its place.action is 1, so the text goes to ActionTable[0] through the member pointer that
    // KeyOf gives for the field.
    const FieldPlace place = PlaceOfKey(c.key);
    if (place.key) {
        record.*place.key->text = c.value;
    } else {
        record.ActionTable[static_cast<std::size_t>(place.action - 1)].*KeyOf(*place.field).member = c.value;
    }

    std::vector<Kind> kinds;
    for (const Finding& finding : Check(record)) {
        EXPECT_EQ(finding.place, place);
        kinds.push_back(finding.kind);
    }

    EXPECT_EQ(kinds, c.kinds);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingTexts,
    ::testing::Values(TextCase{"WidthWithoutUnit", "ZAV_Msg_Width", "120", {Kind::Css}},
                      TextCase{"FontSizeWithBlank", "ZAV_Msg_FontSize", "9 pt", {Kind::Css}},
                      TextCase{"MisspeltColour", "ZAV_Msg_BackgroundColor", "whte", {Kind::Css}},
                      TextCase{"MalformedBorder", "ZAV_Msg_Border", "1px solid solid", {Kind::Css}},
                      TextCase{"HeightInPixels", "ZAV_Msg_Height", "30px", {}},
                      TextCase{"TemplateCookieName", "ZAV_Cookie_Name", "hoge_lumino_counter", {Kind::Placeholder}},
                      TextCase{"TemplateDefaultImage", "ZAV_Pet_Default_Image", "http://example.com/hoge1.gif",
                               {Kind::Insecure, Kind::Placeholder}},
                      TextCase{"TemplateMessage", "Act1_Message", "サンプル", {Kind::Placeholder}},
                      TextCase{"MessageWithBackslash", "Act1_Message", "改行\\nのつもり", {Kind::Backslash}},
                      TextCase{"NameWithBackslash", "ZAV_Pet_Name", "C:\\temp", {Kind::Backslash}},
                      TextCase{"EscapedQuoteReadsAsTyped", "ZAV_Pet_Name", "a\\\"b", {Kind::Backslash}},
                      TextCase{"MessageWithMarkup", "Act1_Message", "<b>やあ</b><br>", {}}),
    CaseName());

// The page reads the path typed with backslashes as another text, with a line break in it.
TEST_F(SiteFolderTest, BackslashShowsThePagesReading) {
    // Each doubled backslash is one in the record. A script string drops the backslash of \U, \h
    // and \P but turns \n into a line break, hence the expected reading: the folder names run
    // together, and "ew.gif" stands on a second line.
    SettingsRecord record = CleanRecord();
    record.ZAV_Pet_DD_Image = "C:\\Users\\hanako\\Pictures\\new.gif";

    const std::vector<Finding> findings =
        FindingsAt(Check(record), FieldPlace::Setting(SettingKeyNamed("ZAV_Pet_DD_Image")));

    // An assertion that ends the test, since findings[1] below would be out of range otherwise.
    // The first of the two is the LocalPath finding, as in the case WindowsPath.
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[1].kind, Kind::Backslash);
    EXPECT_EQ(findings[1].reading, std::optional<std::string>("C:UsershanakoPictures\new.gif"));
    EXPECT_EQ(findings[1].proposal, "");  // a local path stays local with slashes too
}

TEST_F(SiteFolderTest, ATextThePageCannotReadHasNoReading) {
    SettingsRecord record = CleanRecord();
    // The record's text ends in one backslash. Within quotes it would escape the closing quote, so
    // the string has no end and reading must be nullopt, which is distinct from an empty text.
    record.ActionTable[0].Message = "末尾\\";

    const std::vector<Finding> findings = Check(record);

    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].kind, Kind::Backslash);
    EXPECT_EQ(findings[0].reading, std::nullopt);
}

// Without the child's answer the check still tells everything else.
TEST_F(SiteFolderTest, UnreadTextsGiveNoBackslashFinding) {
    // Two faults are planted: the backslash in the name and the width without a unit. The function
    // passed as third argument gives no readings, so just the Css finding may remain.
    SettingsRecord record = CleanRecord();
    record.ZAV_Pet_Name = "a\\nb";
    record.ZAV_Msg_Width = "120";

    const std::vector<Finding> findings =
        CheckRecord(record, m_folder.Path(), [](const std::vector<std::string>&) { return std::nullopt; });

    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].kind, Kind::Css);
}

TEST_F(SiteFolderTest, OnlyActionsUpToTheCountAreChecked) {
    SettingsRecord record = CleanRecord();
    // This row would give findings if it were looked at: its file does not exist and its message
    // is the template's.
    record.ActionTable[2] = {"missing.gif", "サンプル", "0", ""};

    EXPECT_EQ(Check(record), std::vector<Finding>{});
}

TEST_F(SiteFolderTest, FindingsComeInTheOrderOfThePlaces) {
    SettingsRecord record = CleanRecord();
    // The fields are filled in roughly the reverse of the expected order, so the result can't come
    // from the order of assignment. Settings come first, then the actions by number.
    record.ActionTable[1].Image = "b.gif";
    record.ActionTable[0].Image = "a.gif";
    record.ZAV_Msg_Width = "120";
    record.ZAV_Pet_Default_Image = "c.gif";

    std::vector<std::string> places;
    for (const Finding& finding : Check(record)) places.push_back(PlaceKeyName(finding.place));

    EXPECT_EQ(places, (std::vector<std::string>{"ZAV_Pet_Default_Image", "ZAV_Msg_Width", "Act1_Image", "Act2_Image"}));
}

// Where the check reports a name in the wrong case as a finding, this function gives no path at
// all. A path comes back just for the exact spelling of a file that exists.
TEST_F(SiteFolderTest, LocalImageFileNeedsTheExactNames) {
    EXPECT_EQ(LocalImageFile("img/pet.gif", m_folder.Path()), JoinPath(m_folder.File("img"), "pet.gif"));
    EXPECT_EQ(LocalImageFile("img/Pet.gif", m_folder.Path()), std::nullopt);
    EXPECT_EQ(LocalImageFile("http://example.com/a.gif", m_folder.Path()), std::nullopt);
    EXPECT_EQ(LocalImageFile("missing.gif", m_folder.Path()), std::nullopt);
}

TEST(FindingWords, EveryKindHasItsWord) {
    // The loop tests just the pairs written here, so a new kind needs its own pair to be covered.
    const std::vector<std::pair<Kind, std::string_view>> words = {
        {Kind::Missing, "missing"},         {Kind::Case, "case"},
        {Kind::Backslash, "backslash"},     {Kind::LocalPath, "local-path"},
        {Kind::Insecure, "insecure"},       {Kind::Placeholder, "placeholder"},
        {Kind::Css, "css"},                 {Kind::NotImage, "not-image"},
        {Kind::PageNoScript, "page-no-script"}, {Kind::PageOrder, "page-order"},
        {Kind::PageCharset, "page-charset"}};
    for (const auto& [kind, word] : words) EXPECT_EQ(KindWord(kind), word);
    EXPECT_EQ(PlaceKeyName(FieldPlace::Action(3, ActionField::Image)), "Act3_Image");
}

}  // namespace
