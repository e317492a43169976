/*
 * Turns text into forms the scripts' lines can be written in or matched against: escaped string
 * contents, single lines, and a writer's line cut at its marks. The lines are views into the
 * caller's text, which must outlive them; the other results own their strings.
 */
#include "SourceText.h"

#include <algorithm>

std::string QuotedText(std::string_view value) {
    std::string text;
    text.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (c == '\r') {
            text += "\\r";
        } else if (c == '\n') {
            // U+2028 and U+2029 are three bytes each in UTF-8. Near the end substr gives fewer
            // bytes and cannot match, so value[i + 2] exists here.
            text += "\\n";
        } else if (value.substr(i, 3) == "\xE2\x80\xA8" || value.substr(i, 3) == "\xE2\x80\xA9") {
            text += value[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            text += c;
        }
    }
    return text;
}

// "a\r\n\nb\n" gives "a", "" and "b": a final line end adds no empty line.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// "f(\x01, \x02);" gives the pieces "f(", ", " and ");" with the holes Image and Message. A mark
// at either end leaves an empty piece there, which keeps pieces one longer than holes.
Layout::Layout(std::string_view line) : pieces(1) {
    const auto isHole = [](char c) {
        return c == static_cast<char>(Hole::Image) || c == static_cast<char>(Hole::Message) ||
               c == static_cast<char>(Hole::Time);
    };
    // A fixed piece at a time: a line is built for every action read.
    for (;;) {
        const auto hole = std::find_if(line.begin(), line.end(), isHole);
        pieces.back().append(line.begin(), hole);
        if (hole == line.end()) return;
        holes.push_back(static_cast<Hole>(*hole));
        pieces.emplace_back();
        line.remove_prefix(static_cast<std::size_t>(hole - line.begin()) + 1);
    }
}
