/*
 * Encodes drafts to bytes and decodes them again, and checks that a damaged one comes back as a
 * DraftProblem instead of a Draft. DecodeDraft returns a variant, so each test first asserts which
 * alternative it holds and then reads it. WithVersion and Signed build bytes that differ from a
 * good draft in a chosen point, so that the table can tie each defect to its problem. A last test
 * compares two window states by settings and by rows.
 */
#include "Draft.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

Draft SampleDraft() {
    Draft draft;
    draft.folder = "/home/user/サイト";
    draft.savedAt = 1798941600123;
    draft.state.fields = {{"ZAV_Pet_Name", "ぽち"}, {"ZAV_Pet_Top", "12x"}, {"ZAV_Cookie_Name", ""}};
    // The string with a zero byte is given its length of 8, since building it from the bare
    // literal would stop at the zero. The empty row must survive as a row and not vanish.
    draft.state.rows = {{"a.gif", "こんにちは<br>", "移動する", "500"},
                        // Texts that look like the format's own lines must stay texts.
                        {"end 0000000000000000\n", "row 1 2 3 4\n", "", std::string("nul\0byte", 8)},
                        {"", "", "", ""}};
    draft.state.editor = {"b.gif", "typed\r\nlines", "移動しない", "1"};
    draft.state.editIndex = 2;
    return draft;
}

void ExpectSameDraft(const Draft& expected, const Draft& actual) {
    EXPECT_EQ(expected.folder, actual.folder);
    EXPECT_EQ(expected.savedAt, actual.savedAt);
    EXPECT_EQ(expected.state, actual.state);
}

TEST(DraftTest, GivesBackEveryTextAsItWas) {
    const Draft draft = SampleDraft();

    const auto decoded = DecodeDraft(EncodeDraft(draft));

    ASSERT_TRUE(std::holds_alternative<Draft>(decoded));
    ExpectSameDraft(draft, std::get<Draft>(decoded));
}

TEST(DraftTest, GivesBackAFullListOf501Rows) {
    Draft draft = SampleDraft();
    // 501 rows with a message of 600 bytes each must still stay within the size that DecodeDraft
    // accepts.
    draft.state.rows.assign(501, {"http://example.org/pet.gif", std::string(600, 'x'), "移動する", "2000"});

    const auto decoded = DecodeDraft(EncodeDraft(draft));

    ASSERT_TRUE(std::holds_alternative<Draft>(decoded));
    ExpectSameDraft(draft, std::get<Draft>(decoded));
}

// A write cut short anywhere never gives a draft, and never anything but a problem.
TEST(DraftTest, EveryCutShortDraftIsAProblem) {
    const std::string bytes = EncodeDraft(SampleDraft());

    // Stops one byte short of the whole, so even a draft that lacks just its final line end has to
    // be refused.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        const auto decoded = DecodeDraft(std::string_view(bytes).substr(0, size));

        ASSERT_TRUE(std::holds_alternative<DraftProblem>(decoded)) << "cut at " << size;
        const DraftProblem problem = std::get<DraftProblem>(decoded);
        EXPECT_TRUE(problem == DraftProblem::Truncated || problem == DraftProblem::Garbled) << "cut at " << size;
    }
}

TEST(DraftTest, AnyChangedByteIsAProblem) {
    const std::string bytes = EncodeDraft(SampleDraft());

    for (std::size_t at = 0; at < bytes.size(); ++at) {
        std::string changed = bytes;
        // Flipping this bit changes any byte: the final line end 0A becomes 2A, and a letter in
        // the check sum changes case, which must be refused too.
        changed[at] = static_cast<char>(changed[at] ^ 0x20);

        EXPECT_TRUE(std::holds_alternative<DraftProblem>(DecodeDraft(changed))) << "byte " << at;
    }
}

struct BrokenDraftCase {
    const char* name;
    std::string bytes;
    DraftProblem expected;
};

// Swaps the first line and keeps the old check sum, which covers that line as well. Version 2 is
// still expected as Newer, so the version has to be judged before the sum.
std::string WithVersion(const std::string& version) {
    std::string bytes = EncodeDraft(SampleDraft());
    return "ZAV Setting draft " + version + bytes.substr(bytes.find('\n'));
}

// A body with a right check sum, so that only its form can be wrong.
std::string Signed(const std::string& body) {
    std::string bytes = "ZAV Setting draft 1\n" + body;
    // This is 64-bit FNV-1a over the first line and the body; the end line itself is not included.
    // The cast to unsigned char matters: a byte such as 82 could otherwise be negative and set the
    // upper bits of the hash.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return bytes + "end " + hex + "\n";
}

// Numbers after a keyword are lengths in bytes, and the texts follow run together on the next
// line. Four empty texts therefore leave an empty line after "editor 0 0 0 0", and "folder 1" is
// followed by "/".
const std::string kTail = "editor 0 0 0 0\n\neditindex 0\n";
const std::string kHead = "folder 1\n/\ntime 5\n";

// The table's bodies differ from this one in one point each.
TEST(DraftTest, ReadsTheSmallestWholeDraft) {
    const auto decoded = DecodeDraft(Signed(kHead + kTail));

    ASSERT_TRUE(std::holds_alternative<Draft>(decoded));
    EXPECT_EQ("/", std::get<Draft>(decoded).folder);
}

class BrokenDraftTest : public testing::TestWithParam<BrokenDraftCase> {};

TEST_P(BrokenDraftTest, IsNamedForWhatIsWrong) {
    const auto decoded = DecodeDraft(GetParam().bytes);

    ASSERT_TRUE(std::holds_alternative<DraftProblem>(decoded));
    EXPECT_EQ(GetParam().expected, std::get<DraftProblem>(decoded));
}

// "ZAV Set" is the start of a good first line and so Truncated, while other content is Garbled. In
// "field 1 1" followed by "ab" the name is a and the value b, so FieldTwice names a twice. The
// huge version doesn't fit 64 bits and still counts as Newer. OverTheLimit is no draft at all, yet
// it is named for its size, so the size is checked first.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenDraftTest,
    testing::Values(
        BrokenDraftCase{"Empty", "", DraftProblem::Truncated},
        BrokenDraftCase{"HalfTheFirstLine", "ZAV Set", DraftProblem::Truncated},
        BrokenDraftCase{"NoEndMark", EncodeDraft(SampleDraft()).substr(0, 200), DraftProblem::Truncated},
        BrokenDraftCase{"SomethingElse", "[SETTING]\r\nZAV_Pet_Name=\"x\"\r\n", DraftProblem::Garbled},
        BrokenDraftCase{"Zeros", std::string(4096, '\0'), DraftProblem::Garbled},
        BrokenDraftCase{"VersionNotANumber", WithVersion("one"), DraftProblem::Garbled},
        BrokenDraftCase{"VersionZero", WithVersion("0"), DraftProblem::Garbled},
        BrokenDraftCase{"NextVersion", WithVersion("2"), DraftProblem::Newer},
        BrokenDraftCase{"HugeVersion", WithVersion("99999999999999999999"), DraftProblem::Newer},
        BrokenDraftCase{"NegativeLength", Signed(kHead + "field -1 2\nab\n" + kTail), DraftProblem::Garbled},
        BrokenDraftCase{"LengthPastTheEnd", Signed(kHead + "field 1 900\nab\n" + kTail), DraftProblem::Garbled},
        BrokenDraftCase{"TextNotUtf8", Signed(kHead + "field 1 2\na\x82\xa0\n" + kTail), DraftProblem::Garbled},
        BrokenDraftCase{"FieldTwice", Signed(kHead + "field 1 1\nab\nfield 1 1\nac\n" + kTail), DraftProblem::Garbled},
        BrokenDraftCase{"NoEditor", Signed(kHead + "editindex 0\n"), DraftProblem::Garbled},
        BrokenDraftCase{"UnknownLine", Signed(kHead + "colour 1\nx\n" + kTail), DraftProblem::Garbled},
        BrokenDraftCase{"RowOfThree", Signed(kHead + "row 1 1 1\nabc\n" + kTail), DraftProblem::Garbled},
        BrokenDraftCase{"EditIndexNegative", Signed(kHead + "editor 0 0 0 0\n\neditindex -3\n"), DraftProblem::Garbled},
        BrokenDraftCase{"OverTheLimit", std::string(kDraftLimit + 1, 'x'), DraftProblem::TooLarge}),
    [](const testing::TestParamInfo<BrokenDraftCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST(CompareStatesTest, NamesTheSettingsAndCountsTheRows) {
    WindowState from;
    from.fields = {{"ZAV_Pet_Name", "a"}, {"ZAV_Pet_Top", "60"}};
    from.rows = {{"1", "", "1", ""}, {"2", "", "1", ""}, {"3", "", "1", ""}};
    WindowState to = from;
    to.fields[1].second = "61";
    to.rows[1][1] = "changed";
    to.rows.pop_back();
    // The editor's text differs as well, but it counts neither as a setting nor as a row in the
    // figures below.
    to.editor = {"typed", "", "1", ""};

    const StateDifference difference = CompareStates(from, to);

    EXPECT_EQ(difference.fields, std::vector<std::string>{"ZAV_Pet_Top"});
    EXPECT_EQ(difference.changed, 1);
    EXPECT_EQ(difference.removed, 1);
    EXPECT_EQ(difference.added, 0);
    EXPECT_TRUE(CompareStates(to, to).None());
    // The other way round, the popped third row counts as added.
    EXPECT_EQ(CompareStates(to, from).added, 1);
}

}  // namespace
