/*
 * Checks the way between table text and action rows in both directions, for the tab-separated
 * clipboard and for CSV files. Reading goes through ReadCells, which splits the text, and
 * ReadRows, which turns the cells into rows or into refusals with their places; for a file,
 * CsvText first makes text of the bytes. Writing runs the other way through WriteRows, WriteCells
 * and, for a file, CsvFileBytes. The table-driven cases compare rows and refusals as short
 * strings, and the round-trip tests feed written text back to the reader. Both directions share
 * the words in kWords.
 */
#include "CellText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The four captions stand in column order, followed by the word for move "1" and the word for move
// "0". The literals in the cases below repeat these words, so a change here has to be made there
// too.
const CellWords kWords{{"画像", "メッセージ", "移動", "表示時間"}, "移動する", "移動しない"};

// A row as "image|message|move|time", the move as its code.
std::string RowText(const ActionEntry& row) { return row.Image + "|" + row.Message + "|" + row.Move + "|" + row.Time; }

std::vector<std::string> RowTexts(const ActionRows& rows) {
    std::vector<std::string> texts;
    for (const ActionEntry& row : rows) texts.push_back(RowText(row));
    return texts;
}

// A refusal as "line:field:problem".
std::string RefusalText(const CellRefusal& refusal) {
    // Both arrays are indexed by the numeric value of their enum, so their order has to follow the
    // enums' declarations. A value added in the middle would shift the names after it, and one
    // without an entry would index past the end.
    static const char* const kProblems[] = {"LineBreak", "NotCp932", "TooLong", "BadMove", "ColumnCount"};
    static const char* const kFields[] = {"Image", "Message", "Move", "Time"};
    return std::to_string(refusal.line) + ":" + (refusal.field ? kFields[static_cast<int>(*refusal.field)] : "-") +
           ":" + kProblems[static_cast<int>(refusal.problem)];
}

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

struct ClipboardCase {
    const char* name;
    std::string text;
    // Compared in refused cases as well, where it is empty: one bad cell means no rows at all,
    // even when other lines of the same text are good.
    std::vector<std::string> rows;      // expected when nothing is refused
    std::vector<std::string> refusals;  // expected refusals
    // Whether the first line must be taken for captions. It is compared only in cases without
    // refusals.
    bool header = false;
};

class ClipboardTextTest : public testing::TestWithParam<ClipboardCase> {};

// Texts as LibreOffice Calc and Excel put a range on the clipboard (Excel: CR LF after every
// line; Calc on Linux: LF), and as a text editor holds them.
const ClipboardCase kClipboardCases[] = {
    {"ExcelTwoRows",
     "a.gif\tこんにちは\t移動する\t1500\r\nb.gif\tさようなら\t移動しない\t\r\n",
     {"a.gif|こんにちは|1|1500", "b.gif|さようなら|0|"},
     {}},
    {"CalcLineFeeds", "a.gif\tm\t移動しない\t2\nb.gif\tn\t移動する\t3\n", {"a.gif|m|0|2", "b.gif|n|1|3"}, {}},
    {"NoLineEndAfterLast", "a.gif\tm\t移動する\t2", {"a.gif|m|1|2"}, {}},
    {"QuotesDoubledInQuotedCell", "a.gif\t\"say \"\"hi\"\"\"\t移動する\t1\r\n", {"a.gif|say \"hi\"|1|1"}, {}},
    {"QuoteInsideUnquotedCell", "a\"b.gif\t5\"\t移動する\t1\r\n", {"a\"b.gif|5\"|1|1"}, {}},
    {"TabInQuotedCell", "\"a\tb.gif\"\tm\t移動する\t1\r\n", {"a\tb.gif|m|1|1"}, {}},
    {"LineBreakInCellRefused",
     "a.gif\t\"two\nlines\"\t移動する\t1\r\nb.gif\tm\t移動する\t1\r\n",
     {},
     {"1:Message:LineBreak"}},
    {"CrLfInCellRefused", "a.gif\tm\t移動する\t1\r\n\"x\r\ny\"\tm\t移動する\t1\r\n", {}, {"2:Image:LineBreak"}},
    {"TrailingEmptyLine", "a.gif\tm\t移動する\t1\r\n\r\n", {"a.gif|m|1|1"}, {}},
    {"EmptyLineBetweenSkipped", "a.gif\tm\t1\t1\r\n\r\nb.gif\tn\t0\t2\r\n", {"a.gif|m|1|1", "b.gif|n|0|2"}, {}},
    {"HeaderRow", "画像\tメッセージ\t移動\t表示時間\r\na.gif\tm\t移動する\t1\r\n", {"a.gif|m|1|1"}, {}, true},
    {"HeaderOfThreeColumns", "画像\tメッセージ\t移動\r\na.gif\tm\t0\r\n", {"a.gif|m|0|"}, {}, true},
    {"CaptionsBelowFirstLineAreRows", "a.gif\tm\t1\t1\r\n画像\tメッセージ\t移動\t表示時間\r\n", {}, {"2:Move:BadMove"}},
    {"ThreeColumnsNoTime", "a.gif\tm\t移動しない\r\nb.gif\tn\t移動する\r\n", {"a.gif|m|0|", "b.gif|n|1|"}, {}},
    {"MoveAsDigitsAndEmpty", "a\tm\t1\t1\r\nb\tm\t0\t1\r\nc\tm\t\t1\r\n", {"a|m|1|1", "b|m|0|1", "c|m|1|1"}, {}},
    {"EmptyCellsKept", "\t\t\t\r\n", {"||1|"}, {}},
    {"FullWidthSpacesKeptInTextsDroppedAroundMoveAndTime",
     "　a.gif\t　こんにちは　\t　移動しない　\t　1500　\r\n",
     {"　a.gif|　こんにちは　|0|1500"},
     {}},
    {"OtherMoveRefused", "a.gif\tm\tはい\t1\r\n", {}, {"1:Move:BadMove"}},
    {"FiveColumnsRefused", "a\tm\t1\t1\tx\r\nb\tm\t1\r\n", {}, {"1:-:ColumnCount"}},
    {"TwoColumnsRefused", "a\tm\r\n", {}, {"1:-:ColumnCount"}},
    {"NotCp932Refused", "a.gif\t絵文字😀\t1\t1\r\nb\t♥\t1\t1\r\n", {}, {"1:Message:NotCp932", "2:Message:NotCp932"}},
    {"NecExtensionAccepted", "①\t㈱\t1\t1\r\n", {"①|㈱|1|1"}, {}},
    // 512 hiragana are 1,024 bytes of CP932 (and 1,536 of UTF-8).
    {"LongestCellAccepted", "a\t" + Repeat("あ", 512) + "\t1\t1\r\n", {"a|" + Repeat("あ", 512) + "|1|1"}, {}},
    {"OneByteTooLongRefused", "a\t" + Repeat("あ", 512) + "x\t1\t1\r\n", {}, {"1:Message:TooLong"}},
    {"TooLongRefused", "a\t" + std::string(1025, 'x') + "\t1\t1\r\n", {}, {"1:Message:TooLong"}},
    {"SeveralRefusalsInOrder",
     "a\tm\tx\r\n\"b\nc\"\t♥\t1\t1\r\n",
     {},
     {"1:Move:BadMove", "2:Image:LineBreak", "2:Message:NotCp932"}},
};

// The case name becomes part of the test's name, so it must be unique in the table and made of
// letters and digits; GoogleTest rejects names with spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, ClipboardTextTest, testing::ValuesIn(kClipboardCases),
                         [](const testing::TestParamInfo<ClipboardCase>& info) { return info.param.name; });

TEST_P(ClipboardTextTest, ReadsTheRowsOrRefusesWithPlaces) {
    const ClipboardCase& c = GetParam();

    const RowsFromCells read = ReadRows(ReadCells(c.text, CellSeparator::Tab), kWords);

    std::vector<std::string> refusals;
    for (const CellRefusal& refusal : read.refusals) refusals.push_back(RefusalText(refusal));
    EXPECT_EQ(refusals, c.refusals);
    EXPECT_EQ(RowTexts(read.rows), c.rows);
    if (c.refusals.empty()) {
        EXPECT_EQ(read.header, c.header);
    }
}

TEST(CellTextTest, CopyWritesWordsTabsAndCrLfQuotingWhatNeedsIt) {
    // The third row is not among the indexes passed to WriteRows and must not show up in the text.
    // The second has an empty time, which leaves a tab directly before its CR LF.
    const ActionRows rows{{"a.gif", "say \"hi\"", "1", "1500"}, {"b\tc.gif", "plain", "0", ""}, {"x", "y", "1", "2"}};

    const std::string text = WriteCells(WriteRows(rows, {0, 1}, kWords, false), CellSeparator::Tab);

    EXPECT_EQ(text, "a.gif\t\"say \"\"hi\"\"\"\t移動する\t1500\r\n\"b\tc.gif\"\tplain\t移動しない\t\r\n");
}

TEST(CellTextTest, CsvQuotesCommasQuotesAndLineBreaksOnly) {
    // With a comma as separator the tab needs no quotes. Empty cells are written as nothing
    // between their commas, and the line feed inside a cell stays a bare LF while each line of
    // cells ends with CR LF.
    const CellTable cells{{"画像", "a,b", "say \"x\"", "tab\there"}, {"", "two\nlines", "", "1"}};

    EXPECT_EQ(WriteCells(cells, CellSeparator::Comma),
              "画像,\"a,b\",\"say \"\"x\"\"\",tab\there\r\n,\"two\nlines\",,1\r\n");
}

TEST(CellTextTest, WhatIsWrittenReadsBackToTheSameRows) {
    ActionRows rows;
    for (int i = 0; i < 501; ++i) {
        // Quotes are in every image, and every third message holds both a comma and a tab, so
        // whichever separator is in use has to be quoted. Row 0 is img/"0".gif with that message,
        // move "1" and no time; row 7 has メッセージ7, move "0" and time "70".
        rows.push_back({"img/\"" + std::to_string(i) + "\".gif",
                        i % 3 == 0 ? "a,b\tc" : "メッセージ" + std::to_string(i), i % 2 == 0 ? "1" : "0",
                        i % 5 == 0 ? "" : std::to_string(i * 10)});
    }
    std::vector<int> all(rows.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);

    // The caption line is written here, so the reader has to recognise it and leave it out. Taken
    // as a row it would be refused, since 移動 is no move word.
    for (const CellSeparator separator : {CellSeparator::Tab, CellSeparator::Comma}) {
        const std::string text = WriteCells(WriteRows(rows, all, kWords, true), separator);
        const RowsFromCells read = ReadRows(ReadCells(text, separator), kWords);

        EXPECT_TRUE(read.header);
        EXPECT_TRUE(read.refusals.empty());
        EXPECT_EQ(read.rows, rows);
    }
}

TEST(CellTextTest, UnclosedQuoteRunsToTheEnd) {
    // The first tab still separates. After the opening quote the second tab, the CR LF and the d
    // are all content, which leaves one line of two cells.
    const CellTable cells = ReadCells("a\t\"b\tc\r\nd", CellSeparator::Tab);

    EXPECT_EQ(cells, (CellTable{{"a", "b\tc\r\nd"}}));
}

struct CsvCase {
    const char* name;
    std::string bytes;
    // What CsvEncodingOf must answer from the raw bytes. CsvText gets the bytes themselves, not
    // this answer.
    CsvEncoding encoding;
    bool asCp932;  // the answer for Either
    std::vector<std::string> rows;
    std::vector<std::string> refusals;
};

class CsvFileTest : public testing::TestWithParam<CsvCase> {};

std::string Rows502() {
    std::string text = "画像,メッセージ,移動,表示時間\r\n";
    for (int i = 1; i <= 502; ++i) text += "i" + std::to_string(i) + ".gif,m,移動する," + std::to_string(i) + "\r\n";
    return "\xEF\xBB\xBF" + text;
}

std::vector<std::string> Rows502Expected() {
    std::vector<std::string> rows;
    for (int i = 1; i <= 502; ++i) rows.push_back("i" + std::to_string(i) + ".gif|m|1|" + std::to_string(i));
    return rows;
}

// In NeitherRefusedWherePlaced the byte 81 stands before a comma, which is no trail byte. The
// comma must still split the cells: the refusal falls on Message and no ColumnCount appears.
const CsvCase kCsvCases[] = {
    {"Utf8WithMark",
     "\xEF\xBB\xBF画像,メッセージ,移動,表示時間\r\na.gif,こんにちは,移動しない,1500\r\n",
     CsvEncoding::Utf8WithMark,
     false,
     {"a.gif|こんにちは|0|1500"},
     {}},
    {"Utf8WithoutMark",
     "a.gif,こんにちは,移動する,1500\r\n",
     CsvEncoding::Utf8,
     false,
     {"a.gif|こんにちは|1|1500"},
     {}},
    // 画像 and こんにちは in CP932, as Excel saves "CSV" on a Japanese system.
    {"Cp932",
     "\x89\xE6\x91\x9C,\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD,1,\r\n",
     CsvEncoding::Cp932,
     false,
     {"画像|こんにちは|1|"},
     {}},
    {"AsciiOnly", "a.gif,hello,0,1\n", CsvEncoding::Ascii, false, {"a.gif|hello|0|1"}, {}},
    // E8 A1 A8 is one UTF-8 character and two CP932 ones: the user's answer decides.
    {"EitherReadAsUtf8", "a,\xE8\xA1\xA8,1,1\r\n", CsvEncoding::Either, false, {"a|表|1|1"}, {}},
    {"EitherReadAsCp932", "a,\xE8\xA1\xA8,1,1\r\n", CsvEncoding::Either, true, {"a|陦ｨ|1|1"}, {}},
    {"NeitherRefusedWherePlaced", "a,\x81,1,1\r\nb,m,1,1\r\n", CsvEncoding::Neither, false, {}, {"1:Message:NotCp932"}},
    {"Quotes",
     "\"a,b.gif\",\"say \"\"hi\"\"\",移動する,\"15\"\r\n",
     CsvEncoding::Utf8,
     false,
     {"a,b.gif|say \"hi\"|1|15"},
     {}},
    {"EmbeddedLineBreakRefused",
     "a.gif,\"two\r\nlines\",移動する,1\r\nb.gif,m,1,1\r\n",
     CsvEncoding::Utf8,
     false,
     {},
     {"1:Message:LineBreak"}},
    {"Rows502", Rows502(), CsvEncoding::Utf8WithMark, false, Rows502Expected(), {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, CsvFileTest, testing::ValuesIn(kCsvCases),
                         [](const testing::TestParamInfo<CsvCase>& info) { return info.param.name; });

TEST_P(CsvFileTest, ReadsTheEncodingAndTheRows) {
    const CsvCase& c = GetParam();

    const CsvEncoding encoding = CsvEncodingOf(c.bytes);
    const RowsFromCells read = ReadRows(ReadCells(CsvText(c.bytes, c.asCp932), CellSeparator::Comma), kWords);

    EXPECT_EQ(encoding, c.encoding);
    std::vector<std::string> refusals;
    for (const CellRefusal& refusal : read.refusals) refusals.push_back(RefusalText(refusal));
    EXPECT_EQ(refusals, c.refusals);
    EXPECT_EQ(RowTexts(read.rows), c.rows);
}

TEST(CellTextTest, ExportStartsWithTheMarkAndReadsBack) {
    const ActionRows rows{{"a.gif", "こんにちは", "0", "1500"}};

    const std::string bytes = CsvFileBytes(WriteCells(WriteRows(rows, {0}, kWords, true), CellSeparator::Comma));

    EXPECT_EQ(bytes, "\xEF\xBB\xBF画像,メッセージ,移動,表示時間\r\na.gif,こんにちは,移動しない,1500\r\n");
    EXPECT_EQ(CsvEncodingOf(bytes), CsvEncoding::Utf8WithMark);
    // The mark must be gone by the time the cells are matched with the captions, or the first line
    // would count as a row and be refused for its move cell.
    EXPECT_EQ(ReadRows(ReadCells(CsvText(bytes, false), CellSeparator::Comma), kWords).rows, rows);
}

}  // namespace
