/*
 * Frames a message as lines of text: first the kind, then one line per record with its tag and
 * fields split by tabs, last a line holding only the end tag. The writer escapes backslash, tab,
 * newline and carriage return inside tags and fields, so a raw tab or newline is a separator. The
 * reader undoes this one record at a time and stops for good at the first line it cannot read,
 * keeping what came before usable.
 */
#include "ChildMessage.h"

#include <charconv>

namespace {

// Only a line that is exactly this ends the message; the same tag followed by a tab and a field
// reads as an ordinary record.
constexpr std::string_view kEndTag = "E";

// What the framing escapes.
bool IsSpecial(char c) { return c == '\\' || c == '\t' || c == '\n' || c == '\r'; }

void AppendEscaped(std::string& out, std::string_view text) {
    // Whole runs of plain bytes at a time: a script's bytes go through here. One pass over the
    // text: find_first_of would search the set once per byte.
    for (;;) {
        std::size_t special = 0;
        while (special < text.size() && !IsSpecial(text[special])) ++special;
        out.append(text.substr(0, special));
        if (special == text.size()) return;
        out += '\\';
        switch (text[special]) {
            case '\\': out += '\\'; break;
            case '\t': out += 't'; break;
            case '\n': out += 'n'; break;
            default: out += 'r'; break;
        }
        text.remove_prefix(special + 1);
    }
}

// A field or tag without its escapes, or nullopt for an escape that is not one of the four.
std::optional<std::string> Unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (;;) {
        const std::size_t slash = text.find('\\');
        out.append(text.substr(0, slash));
        if (slash == std::string_view::npos) return out;
        if (slash + 1 == text.size()) return std::nullopt;
        switch (text[slash + 1]) {
            case '\\': out += '\\'; break;
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            default: return std::nullopt;
        }
        text.remove_prefix(slash + 2);
    }
}

}  // namespace

std::optional<long long> WholeNumber(std::string_view text, long long low, long long high) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so "12x" parses as 12 and is
    // refused only because end falls short of the text's end. Both bounds are inclusive.
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

MessageWriter::MessageWriter(std::string_view kind, std::function<void(std::string_view)> sink)
    : m_sink(std::move(sink)) {
    // The kind is written unescaped and waits in the buffer, so it reaches the sink together with
    // the first record.
    m_out.append(kind).push_back('\n');
}

MessageWriter& MessageWriter::Begin(std::string_view tag) {
    AppendEscaped(m_out, tag);
    return *this;
}

MessageWriter& MessageWriter::Text(std::string_view text) {
    m_out += '\t';
    AppendEscaped(m_out, text);
    return *this;
}

MessageWriter& MessageWriter::Number(long long number) {
    m_out += '\t';
    m_out += std::to_string(number);
    return *this;
}

void MessageWriter::Put() {
    m_out += '\n';
    Send();
}

void MessageWriter::End() {
    Begin(kEndTag);
    Put();
}

// Without a sink the text stays in m_out and grows into the whole message. With one, the view
// passed is valid only during the call, since the buffer is cleared after it.
void MessageWriter::Send() {
    if (!m_sink) return;
    m_sink(m_out);
    m_out.clear();
}

std::optional<long long> MessageRecord::Number(std::size_t i, long long low, long long high) const {
    if (i >= fields.size()) return std::nullopt;
    return WholeNumber(fields[i], low, high);
}

MessageReader::MessageReader(std::string_view message, std::string_view kind) : m_rest(message) {
    const std::size_t end = m_rest.find('\n');
    m_open = end != std::string_view::npos && m_rest.substr(0, end) == kind;
    if (m_open) m_rest.remove_prefix(end + 1);
}

std::optional<MessageRecord> MessageReader::Next() {
    if (!m_open) return std::nullopt;
    const std::size_t end = m_rest.find('\n');
    // A last line without its newline was cut short and is dropped: "12" could be the start of
    // "123".
    if (end == std::string_view::npos) {
        m_open = false;
        return std::nullopt;
    }
    std::string_view line = m_rest.substr(0, end);
    m_rest.remove_prefix(end + 1);
    // Closed until the record is whole, so that a bad escape below ends the reading.
    m_open = false;
    if (line == kEndTag) {
        m_complete = m_rest.empty();
        return std::nullopt;
    }
    MessageRecord record;
    for (bool first = true;; first = false) {
        const std::size_t tab = line.find('\t');
        // Splitting comes before unescaping, so an escaped tab stays inside its field.
        std::optional<std::string> part = Unescaped(line.substr(0, tab));
        if (!part) return std::nullopt;
        if (first) {
            record.tag = std::move(*part);
        } else {
            record.fields.push_back(std::move(*part));
        }
        if (tab == std::string_view::npos) break;
        line.remove_prefix(tab + 1);
    }
    m_open = true;
    return record;
}
