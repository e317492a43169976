/*
 * Converts between separated text, a table of cells and action rows, in both directions. On the
 * way in, CsvText turns a file's bytes into UTF-8, ReadCells splits that into cells, and ReadRows
 * checks the cells and builds rows; on the way out, WriteRows and WriteCells do the reverse and
 * CsvFileBytes adds the mark. ReadCells accepts any text and refuses nothing; the checks are in
 * ReadRows, which returns either rows or refusals, never both. CheckCell holds the limits on a
 * single cell.
 */
#include "CellText.h"

#include "Cp932.h"
#include "Profile.h"

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Past the line end at text[i] (CR LF counts as one).
std::size_t PastLineEnd(std::string_view text, std::size_t i) {
    // text[i] must already be a line end: a lone CR, a lone LF and the pair each end one line.
    return text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? i + 2 : i + 1;
}

// Spreadsheets pad a number or a word with blanks, ASCII or ideographic; the value is the rest.
std::string_view TrimBlanks(std::string_view text) {
    // One blank goes per pass, so ASCII and ideographic blanks may be mixed in any order. The
    // ideographic space is removed as its whole three bytes, which keeps the UTF-8 intact.
    for (;;) {
        if (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
            text.remove_prefix(1);
        } else if (text.starts_with(kIdeographicSpace)) {
            text.remove_prefix(kIdeographicSpace.size());
        } else {
            break;
        }
    }
    for (;;) {
        if (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
            text.remove_suffix(1);
        } else if (text.ends_with(kIdeographicSpace)) {
            text.remove_suffix(kIdeographicSpace.size());
        } else {
            break;
        }
    }
    return text;
}

bool IsHeader(const std::vector<std::string>& line, const CellWords& words) {
    // A header may leave out the fourth column, as data lines may; each cell present must equal
    // the word of its column.
    if (line.size() != 3 && line.size() != 4) return false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (TrimBlanks(line[i]) != words.headers[i]) return false;
    }
    return true;
}

// ReadCells makes one empty cell of an empty line; a line of separators alone has more cells and
// is not empty.
bool IsEmptyLine(const std::vector<std::string>& line) { return line.size() == 1 && line.front().empty(); }

}  // namespace

CellTable ReadCells(std::string_view text, CellSeparator separator) {
    const char sep = static_cast<char>(separator);
    CellTable table;
    std::vector<std::string> line;
    std::string cell;
    std::size_t i = 0;
    bool lineOpen = false;
    while (i < text.size()) {
        lineOpen = true;
        // A quote opens a quoted cell only as the cell's first character; in 5"x it is an ordinary
        // character.
        if (cell.empty() && text[i] == '"') {
            // A quoted cell runs to its lone closing quote; the rest up to the separator is kept.
            ++i;
            while (i < text.size()) {
                if (text[i] == '"') {
                    // Two quotes in a row stand for one: "a""b" reads as a"b.
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        cell += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell += text[i++];
            }
            while (i < text.size() && text[i] != sep && !IsLineEnd(text[i])) cell += text[i++];
            // The text may end inside or right after a quoted cell, and text[i] would then be out
            // of range. An unclosed quote takes all the rest, line ends included, and the cell is
            // added after the loop.
            if (i >= text.size()) break;
        }
        const char c = text[i];
        if (c == sep) {
            line.push_back(std::move(cell));
            // A moved-from string has no fixed content, and the quote test above relies on an
            // empty cell.
            cell.clear();
            ++i;
        } else if (IsLineEnd(c)) {
            line.push_back(std::move(cell));
            cell.clear();
            table.push_back(std::move(line));
            line.clear();
            i = PastLineEnd(text, i);
            // Text that ends with a line end therefore gets no extra empty line in the table.
            lineOpen = false;
        } else {
            cell += c;
            ++i;
        }
    }
    // Keeps a last line without a line end. After "a," it adds the empty second cell too.
    if (lineOpen) {
        line.push_back(std::move(cell));
        table.push_back(std::move(line));
    }
    return table;
}

std::string WriteCells(const CellTable& cells, CellSeparator separator) {
    const char sep = static_cast<char>(separator);
    std::string text;
    for (const std::vector<std::string>& line : cells) {
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (i > 0) text += sep;
            const std::string& cell = line[i];
            // Only a cell that ReadCells would otherwise split or unquote is put in quotes; inner
            // quotes are doubled, so a"b is written as "a""b".
            if (cell.find_first_of(std::string{sep, '"', '\r', '\n'}) == std::string::npos) {
                text += cell;
                continue;
            }
            text += '"';
            for (char c : cell) {
                if (c == '"') text += '"';
                text += c;
            }
            text += '"';
        }
        text += "\r\n";
    }
    return text;
}

std::optional<CellProblem> CheckCell(std::string_view cell) {
    if (cell.find_first_of("\r\n") != std::string_view::npos) return CellProblem::LineBreak;
    const std::optional<std::string> bytes = TryEncodeCp932(cell);
    if (!bytes) return CellProblem::NotCp932;
    // The limit counts CP932 bytes, not UTF-8 bytes: a hiragana letter takes 2 here and 3 in
    // UTF-8.
    if (bytes->size() > kMaxValueBytes) return CellProblem::TooLong;
    return std::nullopt;
}

RowsFromCells ReadRows(const CellTable& cells, const CellWords& words) {
    RowsFromCells read;
    std::size_t first = 0;
    if (!cells.empty() && IsHeader(cells.front(), words)) {
        read.header = true;
        first = 1;
    }
    for (std::size_t l = first; l < cells.size(); ++l) {
        const std::vector<std::string>& line = cells[l];
        // Counts table lines from 1, with the header and empty lines included. A quoted cell with
        // line breaks in it is still part of one line.
        const int number = static_cast<int>(l) + 1;
        if (IsEmptyLine(line)) continue;
        if (line.size() != 3 && line.size() != 4) {
            read.refusals.push_back(
                {.problem = CellProblem::ColumnCount, .line = number, .cells = static_cast<int>(line.size())});
            // Reading goes on after a refusal, so one pass reports the problems of all lines.
            continue;
        }
        ActionEntry entry;
        bool refused = false;
        for (std::size_t f = 0; f < line.size(); ++f) {
            // The column number is the field's value, so the enumerators of ActionField must stand
            // in the column order that WriteRows writes.
            const ActionField field = static_cast<ActionField>(f);
            std::string_view cell = line[f];
            // Image and message keep their outer blanks, which may belong to the text.
            if (field == ActionField::Move || field == ActionField::Time) cell = TrimBlanks(cell);
            std::optional<CellProblem> problem = CheckCell(cell);
            if (!problem && field == ActionField::Move) {
                // The row stores "1" or "0", whichever spelling was read; an empty cell counts as
                // "1".
                if (cell == words.move || cell == "1" || cell.empty()) {
                    cell = "1";
                } else if (cell == words.stay || cell == "0") {
                    cell = "0";
                } else {
                    problem = CellProblem::BadMove;
                }
            }
            if (problem) {
                read.refusals.push_back({.problem = *problem, .line = number, .field = field});
                refused = true;
                // The line's other cells are still checked, so one line can give several refusals.
                continue;
            }
            entry.*KeyOf(field).member = std::string(cell);
        }
        if (!refused) read.rows.push_back(std::move(entry));
    }
    // A single refusal drops the good rows too, so a table is taken whole or not at all.
    if (!read.refusals.empty()) read.rows.clear();
    return read;
}

CellTable WriteRows(const ActionRows& rows, const std::vector<int>& which, const CellWords& words, bool header) {
    CellTable cells;
    cells.reserve(which.size() + 1);
    if (header) cells.push_back({words.headers.begin(), words.headers.end()});
    for (int r : which) {
        const ActionEntry& row = rows.at(static_cast<std::size_t>(r));
        // Any Move other than "0" is written as the move word, which ReadRows turns into "1". The
        // rows come out in the order of which.
        cells.push_back({row.Image, row.Message, row.Move == "0" ? words.stay : words.move, row.Time});
    }
    return cells;
}

CsvEncoding CsvEncodingOf(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Mark)) return CsvEncoding::Utf8WithMark;
    // Must come before the tests below: ASCII bytes pass as both encodings and would be reported
    // as Either.
    if (IsAscii(bytes)) return CsvEncoding::Ascii;
    bool invalidCp932 = false;
    DecodeCp932(bytes, &invalidCp932);
    // Bytes that cleaning leaves unchanged count as valid UTF-8. Some pass both tests: C2 A5 is ¥
    // in UTF-8 and two half-width katakana in CP932, which gives Either.
    const bool utf8 = SanitizeUtf8(bytes) == bytes;
    if (utf8) return invalidCp932 ? CsvEncoding::Utf8 : CsvEncoding::Either;
    return invalidCp932 ? CsvEncoding::Neither : CsvEncoding::Cp932;
}

std::string CsvText(std::string_view bytes, bool asCp932) {
    // The mark must go, or it would become part of the first cell and IsHeader would not recognise
    // a header.
    if (bytes.starts_with(kUtf8Mark)) return std::string(bytes.substr(kUtf8Mark.size()));
    const CsvEncoding encoding = CsvEncodingOf(bytes);
    // asCp932 decides only the ambiguous case; bytes valid in just one encoding are read in that
    // one whatever the caller asks.
    if (encoding == CsvEncoding::Cp932 || encoding == CsvEncoding::Neither ||
        (encoding == CsvEncoding::Either && asCp932)) {
        return DecodeCp932(bytes);
    }
    return std::string(bytes);
}

// With the mark in front, CsvText reads the file back as UTF-8 without weighing it against CP932.
std::string CsvFileBytes(std::string_view text) { return std::string(kUtf8Mark) + std::string(text); }
