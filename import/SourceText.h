// Matching the scripts' source text against the writers' line layouts: a value that stands in
// a line laid out exactly as the writers lay it out is taken as the text that writes it, so
// that the scripts written again are the same bytes. No engine here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The record's text for a string value that does not come from a line of the writer: the text
// is written between double quotes as it stands, so what would end the string, escape or break
// its line is escaped, and the page gets the same string again.
std::string QuotedText(std::string_view value);

// The script's lines, without their line ends (LF or CR LF).
std::vector<std::string_view> SplitLines(std::string_view text);

// The texts to be found in a writer's line. Each is marked in the line by a control character
// of its own, which no fixed piece of the writers holds.
enum class Hole : char {
    Image = '\x01',    // an action's image
    Setting = '\x01',  // a setting's text, the one hole of its line
    Message = '\x02',  // an action's message
    Time = '\x03'      // an action's time
};

// The mark of hole, to give the writer in place of the text.
inline std::string HoleMark(Hole hole) { return std::string(1, static_cast<char>(hole)); }

// A writer's line around its holes: the line as the writer builds it, with HoleMark standing
// for the texts to be found, cut into its fixed pieces.
struct Layout {
    explicit Layout(std::string_view line);

    std::vector<std::string> pieces;  // one more than holes
    std::vector<Hole> holes;          // which text each hole stands for
};

// Whether rest, which follows pieces[i], is hole i, pieces[i + 1], ... to the end, each hole's
// text accepted; texts[i] gets hole i's text. A piece may occur inside a hole's text (a
// message holding `", "`), so every place is tried.
template <typename Accept>
bool MatchHoles(std::string_view rest, const Layout& layout, std::size_t i, std::vector<std::string_view>& texts,
                const Accept& accept) {
    const std::vector<std::string>& pieces = layout.pieces;
    if (i + 1 == pieces.size()) return rest.empty();
    const std::string& next = pieces[i + 1];
    const bool last = i + 2 == pieces.size();
    for (std::size_t at = last ? (rest.ends_with(next) ? rest.size() - next.size() : std::string_view::npos)
                               : rest.find(next);
         at != std::string_view::npos; at = last ? std::string_view::npos : rest.find(next, at + 1)) {
        const std::string_view text = rest.substr(0, at);
        if (!accept(layout.holes[i], text)) continue;
        texts[i] = text;
        if (MatchHoles(rest.substr(at + next.size()), layout, i + 1, texts, accept)) return true;
    }
    return false;
}

// The hole texts, in the order of layout.holes, when line is the layout with its holes filled
// by accepted texts.
template <typename Accept>
std::optional<std::vector<std::string_view>> MatchLayout(std::string_view line, const Layout& layout,
                                                         const Accept& accept) {
    if (!line.starts_with(layout.pieces.front())) return std::nullopt;
    std::vector<std::string_view> texts(layout.holes.size());
    if (!MatchHoles(line.substr(layout.pieces.front().size()), layout, 0, texts, accept)) return std::nullopt;
    return texts;
}
