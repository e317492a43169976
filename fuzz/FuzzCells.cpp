// Any bytes as a CSV file and as the clipboard's text: the encoding's guess, both readings,
// the cells and the rows must neither crash nor trip a sanitizer. Rows read without a refusal
// hold only cells the settings file can hold and a move code, and what is written of them
// reads back as the same rows, with a header and without, tab-separated and as CSV.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "CellText.h"

namespace {

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz_cells: %s\n", what);
    std::abort();
}

const CellWords kWords{{"画像", "メッセージ", "移動", "表示時間"}, "移動する", "移動しない"};

void CheckRows(std::string_view text, CellSeparator separator) {
    const RowsFromCells read = ReadRows(ReadCells(text, separator), kWords);
    Require(read.refusals.empty() || read.rows.empty(), "rows came back beside refusals");
    if (!read.refusals.empty()) return;
    std::vector<int> all;
    for (std::size_t i = 0; i < read.rows.size(); ++i) {
        const ActionEntry& row = read.rows[i];
        Require(row.Move == "0" || row.Move == "1", "a move that is no code");
        for (const std::string* cell : {&row.Image, &row.Message, &row.Time}) {
            Require(!CheckCell(*cell), "a cell the settings file cannot hold");
        }
        all.push_back(static_cast<int>(i));
    }
    for (const CellSeparator written : {CellSeparator::Tab, CellSeparator::Comma}) {
        // A header only where the first row could not be taken for one.
        const std::string again = WriteCells(WriteRows(read.rows, all, kWords, true), written);
        const RowsFromCells back = ReadRows(ReadCells(again, written), kWords);
        Require(back.refusals.empty() && back.rows == read.rows, "written rows read back otherwise");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const CsvEncoding encoding = CsvEncodingOf(bytes);
    for (const bool asCp932 : {false, true}) {
        const std::string text = CsvText(bytes, asCp932);
        if (encoding != CsvEncoding::Either)
            Require(text == CsvText(bytes, !asCp932), "an answer changed a sure reading");
        CheckRows(text, CellSeparator::Comma);
        CheckRows(text, CellSeparator::Tab);
    }
    return 0;
}
