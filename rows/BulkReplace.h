// Search and replace of plain text in the image and message cells of many rows.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CellText.h"

struct ReplaceRequest {
    std::string find{};      // the text to find (UTF-8); an empty text finds nothing
    std::string with{};      // what each found text becomes
    bool wholeCell = false;  // only a cell that is the text as a whole
    bool matchCase = true;   // off: ASCII letters match regardless of case
    bool image = true;       // the columns searched
    bool message = true;
};

// What a replace finds and what it makes.
struct ReplaceResult {
    std::vector<std::pair<int, ActionEntry>> rows;  // (row, the row replaced) for each changed row
    int cells = 0;                                  // cells with at least one match
    int places = 0;                                 // matches in all
    // The first replaced cell the settings file could not hold; nothing changes then.
    std::optional<CellProblem> problem;
    int problemRow = -1;
    std::optional<ActionField> problemField;
};

// Finds in the selected rows (0-based, ascending), left to right and without overlaps, and
// replaces each match. A cell whose text stays the same (the replacement equals what it finds)
// counts as found but is not in rows.
ReplaceResult ReplaceInRows(const ActionRows& rows, const std::vector<int>& selected, const ReplaceRequest& request);
