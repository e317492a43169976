/*
 * Replaces plain text in the image and message cells of selected rows and hands the changed rows
 * back as copies, so the rows passed in stay as they are. ReplaceInRows copies each selected row,
 * sends its searched cells through ReplaceInCell, which tests one position after another with
 * MatchesAt, and puts each changed text before CheckCell. One refused cell empties the list of
 * changed rows, while the counts still cover every match.
 */
#include "BulkReplace.h"

namespace {

// Bytes outside A to Z come back unchanged, so the bytes of a multi-byte UTF-8 character must
// match exactly even when case is ignored.
char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool MatchesAt(const std::string& text, std::size_t at, const std::string& find, bool matchCase) {
    if (at + find.size() > text.size()) return false;
    for (std::size_t i = 0; i < find.size(); ++i) {
        const char a = text[at + i];
        const char b = find[i];
        if (matchCase ? a != b : FoldAscii(a) != FoldAscii(b)) return false;
    }
    return true;
}

// The cell with every match replaced, and the number of matches. UTF-8 continuation bytes
// never start a match: a match starts on a character.
std::pair<std::string, int> ReplaceInCell(const std::string& cell, const ReplaceRequest& request) {
    const std::string& find = request.find;
    if (request.wholeCell) {
        if (cell.size() == find.size() && MatchesAt(cell, 0, find, request.matchCase)) return {request.with, 1};
        return {cell, 0};
    }
    std::string out;
    int places = 0;
    std::size_t i = 0;
    while (i < cell.size()) {
        const bool characterStart = (static_cast<unsigned char>(cell[i]) & 0xC0) != 0x80;
        if (characterStart && MatchesAt(cell, i, find, request.matchCase)) {
            out += request.with;
            // The search goes on behind the match and never looks into the replacement: finding
            // "aa" in "aaa" makes one match and keeps the last "a".
            i += find.size();
            ++places;
        } else {
            out += cell[i++];
        }
    }
    return {places > 0 ? out : cell, places};
}

}  // namespace

ReplaceResult ReplaceInRows(const ActionRows& rows, const std::vector<int>& selected, const ReplaceRequest& request) {
    ReplaceResult result;
    // An empty find would match in ReplaceInCell without moving i forward, and its loop would not
    // end.
    if (request.find.empty()) return result;
    for (int r : selected) {
        const ActionEntry& row = rows.at(static_cast<std::size_t>(r));
        ActionEntry replaced = row;
        for (const ActionField field : {ActionField::Image, ActionField::Message}) {
            if (field == ActionField::Image ? !request.image : !request.message) continue;
            std::string& cell = replaced.*KeyOf(field).member;
            auto [text, places] = ReplaceInCell(cell, request);
            if (places == 0) continue;
            ++result.cells;
            result.places += places;
            if (text == cell) continue;
            // Only the first problem is kept, but the loop goes on so that cells and places count
            // the whole selection.
            if (const std::optional<CellProblem> problem = CheckCell(text); problem && !result.problem) {
                result.problem = problem;
                result.problemRow = r;
                result.problemField = field;
            }
            cell = std::move(text);
        }
        if (replaced != row) result.rows.emplace_back(r, std::move(replaced));
    }
    if (result.problem) result.rows.clear();
    return result;
}
