#include "Draft.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "Fnv1a.h"

namespace {

constexpr std::string_view kMagic = "ZAV Setting draft ";
constexpr std::string_view kEndTag = "end ";

std::string Hex(std::uint64_t value) {
    char text[17];
    const auto end = std::to_chars(text, text + sizeof text, value, 16).ptr;
    return std::string(static_cast<std::size_t>(16 - (end - text)), '0') + std::string(text, end);
}

void AddLengths(std::string& out, std::string_view tag, std::initializer_list<std::string_view> texts) {
    out += tag;
    for (const std::string_view text : texts) out += ' ' + std::to_string(text.size());
    out += '\n';
    for (const std::string_view text : texts) out += text;
    out += '\n';
}

bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || c == 0xC0 || c == 0xC1 || c > 0xF4 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

// Reads the body line by line; every length is checked against what is left before it is used.
class Reader {
public:
    explicit Reader(std::string_view body) : m_rest(body) {}

    bool AtEnd() const { return m_rest.empty(); }

    // The next line's tag and its numbers, or nullopt at a malformed line.
    std::optional<std::pair<std::string_view, std::vector<std::int64_t>>> Line() {
        const std::size_t eol = m_rest.find('\n');
        if (eol == std::string_view::npos) return std::nullopt;
        std::string_view line = m_rest.substr(0, eol);
        m_rest.remove_prefix(eol + 1);
        const std::size_t space = line.find(' ');
        std::pair<std::string_view, std::vector<std::int64_t>> result{line.substr(0, space), {}};
        while (space != std::string_view::npos && !line.empty()) {
            line.remove_prefix(line.find(' ') + 1);
            const std::size_t next = line.find(' ');
            const std::string_view number = line.substr(0, next);
            std::int64_t value = 0;
            const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
            if (error != std::errc() || end != number.data() + number.size() || number.empty()) return std::nullopt;
            result.second.push_back(value);
            if (next == std::string_view::npos) break;
        }
        return result;
    }

    // The texts of the lengths given, then the line end; nullopt when they do not fit.
    std::optional<std::vector<std::string>> Texts(const std::vector<std::int64_t>& lengths) {
        std::vector<std::string> texts;
        for (const std::int64_t length : lengths) {
            if (length < 0 || static_cast<std::uint64_t>(length) > m_rest.size()) return std::nullopt;
            texts.emplace_back(m_rest.substr(0, static_cast<std::size_t>(length)));
            m_rest.remove_prefix(static_cast<std::size_t>(length));
            if (!IsUtf8(texts.back())) return std::nullopt;
        }
        if (m_rest.empty() || m_rest.front() != '\n') return std::nullopt;
        m_rest.remove_prefix(1);
        return texts;
    }

private:
    std::string_view m_rest;
};

DraftRow RowOf(std::vector<std::string>&& texts) {
    return {std::move(texts[0]), std::move(texts[1]), std::move(texts[2]), std::move(texts[3])};
}

std::optional<Draft> ParseBody(std::string_view body) {
    Draft draft;
    Reader reader(body);
    bool hasFolder = false, hasTime = false, hasEditor = false, hasEditIndex = false;
    while (!reader.AtEnd()) {
        auto line = reader.Line();
        if (!line) return std::nullopt;
        const auto& [tag, numbers] = *line;
        if (tag == "time" && numbers.size() == 1 && !hasTime) {
            draft.savedAt = numbers[0];
            hasTime = true;
            continue;
        }
        if (tag == "editindex" && numbers.size() == 1 && !hasEditIndex) {
            if (numbers[0] < 0 || numbers[0] > static_cast<std::int64_t>(kDraftRowLimit)) return std::nullopt;
            draft.state.editIndex = static_cast<int>(numbers[0]);
            hasEditIndex = true;
            continue;
        }
        const std::size_t expected = tag == "folder"                     ? 1
                                     : tag == "field"                    ? 2
                                     : (tag == "row" || tag == "editor") ? 4
                                                                         : 0;
        if (expected == 0 || numbers.size() != expected) return std::nullopt;
        auto texts = reader.Texts(numbers);
        if (!texts) return std::nullopt;
        if (tag == "folder" && !hasFolder) {
            draft.folder = std::move((*texts)[0]);
            hasFolder = true;
        } else if (tag == "field") {
            for (const auto& [name, _] : draft.state.fields) {
                if (name == (*texts)[0]) return std::nullopt;
            }
            draft.state.fields.emplace_back(std::move((*texts)[0]), std::move((*texts)[1]));
        } else if (tag == "row" && draft.state.rows.size() < kDraftRowLimit) {
            draft.state.rows.push_back(RowOf(std::move(*texts)));
        } else if (tag == "editor" && !hasEditor) {
            draft.state.editor = RowOf(std::move(*texts));
            hasEditor = true;
        } else {
            return std::nullopt;
        }
    }
    if (!hasFolder || !hasTime || !hasEditor || !hasEditIndex) return std::nullopt;
    return draft;
}

}  // namespace

std::string EncodeDraft(const Draft& draft) {
    std::string out;
    std::size_t size = 256 + draft.folder.size();
    for (const auto& [name, text] : draft.state.fields) size += 32 + name.size() + text.size();
    for (const DraftRow& row : draft.state.rows)
        size += 32 + row[0].size() + row[1].size() + row[2].size() + row[3].size();
    out.reserve(size);
    out += kMagic;
    out += std::to_string(kDraftVersion) + '\n';
    AddLengths(out, "folder", {draft.folder});
    out += "time " + std::to_string(draft.savedAt) + '\n';
    for (const auto& [name, text] : draft.state.fields) AddLengths(out, "field", {name, text});
    for (const DraftRow& row : draft.state.rows) AddLengths(out, "row", {row[0], row[1], row[2], row[3]});
    const DraftRow& editor = draft.state.editor;
    AddLengths(out, "editor", {editor[0], editor[1], editor[2], editor[3]});
    out += "editindex " + std::to_string(draft.state.editIndex) + '\n';
    out += std::string(kEndTag) + Hex(Fnv1a(out)) + '\n';
    return out;
}

std::variant<Draft, DraftProblem> DecodeDraft(std::string_view bytes) {
    if (bytes.size() > kDraftLimit) return DraftProblem::TooLarge;
    const std::size_t eol = bytes.find('\n');
    if (!bytes.starts_with(kMagic)) {
        // A write cut short in its first line is a truncation, anything else is not a draft.
        return kMagic.starts_with(bytes) ? DraftProblem::Truncated : DraftProblem::Garbled;
    }
    if (eol == std::string_view::npos) return DraftProblem::Truncated;
    const std::string_view versionText = bytes.substr(kMagic.size(), eol - kMagic.size());
    int version = 0;
    const auto [end, error] = std::from_chars(versionText.data(), versionText.data() + versionText.size(), version);
    if (error == std::errc::result_out_of_range) return DraftProblem::Newer;
    if (error != std::errc() || end != versionText.data() + versionText.size() || version < 1) {
        return DraftProblem::Garbled;
    }
    if (version > kDraftVersion) return DraftProblem::Newer;

    // The end mark is the last line: without it the write was cut short.
    if (bytes.back() != '\n') return DraftProblem::Truncated;
    const std::size_t markLine = bytes.size() < 2 ? std::string_view::npos : bytes.rfind('\n', bytes.size() - 2);
    if (markLine == std::string_view::npos || markLine < eol) return DraftProblem::Truncated;
    const std::string_view mark = bytes.substr(markLine + 1, bytes.size() - markLine - 2);
    if (!mark.starts_with(kEndTag)) return DraftProblem::Truncated;
    const std::string_view covered = bytes.substr(0, markLine + 1);
    if (mark.substr(kEndTag.size()) != Hex(Fnv1a(covered))) return DraftProblem::Garbled;
    std::optional<Draft> draft = ParseBody(covered.substr(eol + 1));
    if (!draft) return DraftProblem::Garbled;
    return std::move(*draft);
}

StateDifference CompareStates(const WindowState& from, const WindowState& to) {
    StateDifference difference;
    for (const auto& [name, text] : to.fields) {
        const auto before = std::find_if(from.fields.begin(), from.fields.end(),
                                         [&name = name](const auto& field) { return field.first == name; });
        if (before == from.fields.end() || before->second != text) difference.fields.push_back(name);
    }
    const std::size_t common = std::min(from.rows.size(), to.rows.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (from.rows[i] != to.rows[i]) ++difference.changed;
    }
    difference.added = static_cast<int>(to.rows.size() - common);
    difference.removed = static_cast<int>(from.rows.size() - common);
    return difference;
}
