// The action rows as the cells of a spreadsheet: the tab-separated text that spreadsheets put
// on the clipboard, CSV files (RFC 4180), and the checks that a cell can be held by the
// settings file. Bytes are UTF-8; reading never fails, the conversion to rows reports every
// refused cell with its place.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SettingsRecord.h"

// The list's rows, in the list's order: row r (0-based) is action r + 1.
using ActionRows = std::vector<ActionEntry>;

// Lines of cells, as a spreadsheet holds them.
using CellTable = std::vector<std::vector<std::string>>;

// The words a spreadsheet of the rows uses (the window's words, UTF-8): the column captions in
// the fields' order and the two move words.
struct CellWords {
    std::array<std::string, 4> headers{};  // image, message, move, time
    std::string move{};                    // stands for "1"
    std::string stay{};                    // stands for "0"
};

enum class CellSeparator : char { Tab = '\t', Comma = ',' };

// Reads cells separated by separator, lines ended by CR LF, LF or CR. A cell that starts with
// a double quote is quoted: it ends at the next lone double quote, "" inside stands for one,
// and separators and line breaks inside belong to the cell; text after its closing quote is
// kept as it is. A quote inside an unquoted cell is an ordinary character. A line end at the
// very end makes no empty last line; an unclosed quote runs to the end of the text.
CellTable ReadCells(std::string_view text, CellSeparator separator);

// Writes each line of cells followed by CR LF. A cell holding the separator, a double quote,
// CR or LF is quoted, its quotes doubled (as LibreOffice Calc and Excel write them; for commas
// this is RFC 4180).
std::string WriteCells(const CellTable& cells, CellSeparator separator);

// Why the settings file cannot hold a cell.
enum class CellProblem {
    LineBreak,    // CR or LF: the settings file keeps a value on one line
    NotCp932,     // a character CP932 has no code for (or malformed UTF-8)
    TooLong,      // more than kMaxValueBytes bytes of CP932
    BadMove,      // a move cell that is neither word, nor 1 or 0, nor empty
    ColumnCount,  // a line of other than three or four cells
};

// The first problem of a cell as the settings file would hold it; nothing when it fits.
std::optional<CellProblem> CheckCell(std::string_view cell);

// A refused cell: its line (1-based, as the spreadsheet numbers its rows, a header line
// included) and its field (none for a line of the wrong width, which has cells of its own).
struct CellRefusal {
    CellProblem problem = CellProblem::LineBreak;
    int line = 0;
    std::optional<ActionField> field = std::nullopt;
    int cells = 0;  // ColumnCount: the line's number of cells
};

// The rows of a spreadsheet, or the cells it refused.
struct RowsFromCells {
    ActionRows rows;                    // empty when anything is refused
    std::vector<CellRefusal> refusals;  // in the order of the lines, then of the fields
    bool header = false;                // the first line was the captions and is not a row
};

// Lines of three cells (no time) or four become rows. The first line is a header when its
// cells are the captions (the fourth caption only when it has four cells). Lines without any
// character are skipped. A move is the move word, the stay word, "1", "0" or empty (a move);
// blanks around a move or a time (spaces, tabs, ideographic spaces) are dropped, other cells
// stay exactly as they are.
RowsFromCells ReadRows(const CellTable& cells, const CellWords& words);

// The rows as four cells each (the move as its word), after a header line when asked.
CellTable WriteRows(const ActionRows& rows, const std::vector<int>& which, const CellWords& words, bool header);

// What a CSV file's bytes are, as the import reads them.
enum class CsvEncoding {
    Utf8WithMark,  // EF BB BF: UTF-8, whatever follows
    Ascii,         // only bytes below 0x80: UTF-8 and CP932 read the same
    Utf8,          // valid UTF-8 with characters beyond ASCII, and not valid CP932
    Cp932,         // not valid UTF-8, valid CP932
    Either,        // valid both ways and different: the user says which
    Neither,       // invalid both ways
};
CsvEncoding CsvEncodingOf(std::string_view bytes);

// The file's text as UTF-8: the mark dropped, CP932 converted (asCp932 for Either).
std::string CsvText(std::string_view bytes, bool asCp932);

// The bytes of an exported file: the UTF-8 mark, then the text.
std::string CsvFileBytes(std::string_view text);
