/*
 * Feeds small tables of image and message texts through ReplaceInRows and compares the texts
 * afterwards, the number of cells changed and the number of places found. The result lists
 * replaced rows by index and leaves the input alone, so RowsAfter lays them over a copy. A refusal
 * becomes a single line with row and field instead, which lets both outcomes share one expected
 * list.
 */
#include "BulkReplace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The rows after the replace as "image|message"; "refused at row:field" when refused.
std::vector<std::string> RowsAfter(const ActionRows& rows, const ReplaceResult& result) {
    if (result.problem) {
        return {"refused at " + std::to_string(result.problemRow) + ":" +
                (result.problemField == ActionField::Image ? "Image" : "Message")};
    }
    ActionRows after = rows;
    for (const auto& [row, replaced] : result.rows) after[static_cast<std::size_t>(row)] = replaced;
    std::vector<std::string> texts;
    for (const ActionEntry& row : after) texts.push_back(row.Image + "|" + row.Message);
    return texts;
}

struct ReplaceCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> before;  // image, message
    // Options that a case leaves out keep their defaults, and the cases count on these: both
    // columns are searched, part of a cell is enough, and case matters.
    ReplaceRequest request;
    std::vector<std::string> after;
    // Cells with at least one match, while places counts the matches: in FolderRenamed img/a.gif
    // has one and img/img/b.gif two, so 2 cells and 3 places. Both are expected after a refusal as
    // well: 1 and 1000 in TooLongRefused, where 1000 letters would have become 2000.
    int cells;
    int places;
};

class BulkReplaceTest : public testing::TestWithParam<ReplaceCase> {};

// MatchStartsOnACharacter searches for the last two bytes of a three-byte character: a plain byte
// search would find them and tear the character apart. In NotCp932Refused both rows would fail,
// and the first is the one named.
const ReplaceCase kReplaceCases[] = {
    {"HttpToHttps",
     {{"http://a/x.gif", "see http://b"}, {"img/y.gif", "none"}},
     {.find = "http://", .with = "https://"},
     {"https://a/x.gif|see https://b", "img/y.gif|none"},
     2,
     2},
    {"FolderRenamed",
     {{"img/a.gif", "img/"}, {"img/img/b.gif", "m"}},
     {.find = "img/", .with = "images/", .message = false},
     {"images/a.gif|img/", "images/images/b.gif|m"},
     2,
     3},
    {"WholeCellOnly",
     {{"a", "a"}, {"ab", "xa"}},
     {.find = "a", .with = "b", .wholeCell = true},
     {"b|b", "ab|xa"},
     2,
     2},
    {"CaseIgnoredForAsciiLetters",
     {{"IMG/A.GIF", "Img"}},
     {.find = "img", .with = "pic", .matchCase = false},
     {"pic/A.GIF|pic"},
     2,
     2},
    {"CaseKept", {{"IMG/a.gif", "img"}}, {.find = "img", .with = "pic"}, {"IMG/a.gif|pic"}, 1, 1},
    {"FullWidthLettersAreOtherCharacters",
     {{"ＩＭＧ", "img"}},
     {.find = "ＩＭＧ", .with = "x", .matchCase = false},
     {"x|img"},
     1,
     1},
    {"NoOverlaps", {{"aaaa", ""}}, {.find = "aa", .with = "b"}, {"bb|"}, 1, 2},
    {"MatchStartsOnACharacter", {{"\xE3\x81\x82", ""}}, {.find = "\x81\x82", .with = "x"}, {"\xE3\x81\x82|"}, 0, 0},
    {"DeleteByEmptyReplacement", {{"a.gif", "hello world"}}, {.find = " world", .with = ""}, {"a.gif|hello"}, 1, 1},
    {"EmptyFindFindsNothing", {{"a", "b"}}, {.find = "", .with = "x"}, {"a|b"}, 0, 0},
    {"NotCp932Refused", {{"a", "b"}, {"c", "b"}}, {.find = "b", .with = "😀"}, {"refused at 0:Message"}, 2, 2},
    {"TooLongRefused", {{"a", std::string(1000, 'x')}}, {.find = "x", .with = "yy"}, {"refused at 0:Message"}, 1, 1000},
};

INSTANTIATE_TEST_SUITE_P(Cases, BulkReplaceTest, testing::ValuesIn(kReplaceCases),
                         [](const testing::TestParamInfo<ReplaceCase>& info) { return info.param.name; });

TEST_P(BulkReplaceTest, ReplacesOrRefusesWithThePlace) {
    const ReplaceCase& c = GetParam();
    ActionRows rows;
    for (const auto& [image, message] : c.before) rows.push_back({image, message, "1", ""});
    std::vector<int> all;
    for (std::size_t i = 0; i < rows.size(); ++i) all.push_back(static_cast<int>(i));

    const ReplaceResult result = ReplaceInRows(rows, all, c.request);

    EXPECT_EQ(RowsAfter(rows, result), c.after);
    EXPECT_EQ(result.cells, c.cells);
    EXPECT_EQ(result.places, c.places);
}

TEST(BulkReplaceTest, OnlyTheSelectedRowsAreSearched) {
    const ActionRows rows{{"a", "", "1", ""}, {"a", "", "1", ""}};

    const ReplaceResult result = ReplaceInRows(rows, {1}, {.find = "a", .with = "b"});

    ASSERT_EQ(result.rows.size(), 1u);
    // This is the row's index in the table; counted within the selection {1} it would be 0.
    EXPECT_EQ(result.rows.front().first, 1);
    EXPECT_EQ(result.rows.front().second.Image, "b");
}

}  // namespace
