#include "ImportAnswer.h"

#include <charconv>
#include <limits>
#include <vector>

#include "Cp932.h"
#include "Profile.h"
#include "basINI.h"
#include "basMain.h"

namespace {

using Kind = ImportFinding::Kind;

constexpr std::string_view kRequestHeader = "zav-read-scripts 1";
constexpr std::string_view kAnswerHeader = "zav-import 1";

void Escaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
}

std::optional<std::string> Unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
            case '\\': out += '\\'; break;
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            default: return std::nullopt;
        }
    }
    return out;
}

void Field(std::string& out, std::string_view text) {
    out += '\t';
    Escaped(out, CutUtf8(text, kAnswerTextBytes));
}

void Field(std::string& out, long long number) {
    out += '\t';
    out += std::to_string(number);
}

template <typename T>
int IndexIn(const T& table, const typename T::value_type* item) {
    return item ? static_cast<int>(item - table.data()) : -1;
}

std::optional<long long> Number(std::string_view text, long long low, long long high) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

// One line of the answer, its fields unescaped; nullopt when a field does not unescape.
std::optional<std::vector<std::string>> Fields(std::string_view line) {
    std::vector<std::string> fields;
    for (;;) {
        const std::size_t tab = line.find('\t');
        std::optional<std::string> field = Unescaped(line.substr(0, tab));
        if (!field) return std::nullopt;
        fields.push_back(std::move(*field));
        if (tab == std::string_view::npos) return fields;
        line.remove_prefix(tab + 1);
    }
}

// The CP932 size of each character of valid UTF-8 text, summed up to a cut at maxBytes:
// the text's UTF-8 prefix that fits, or nullopt when a character is malformed or not CP932,
// or is a line break, which would split its line of the settings file.
std::optional<std::string_view> FitCp932(std::string_view text, std::size_t maxBytes) {
    if (text.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
    if (text.size() <= maxBytes && IsAscii(text)) return text;
    const std::optional<std::string> whole = TryEncodeCp932(text);
    if (!whole) return std::nullopt;
    if (whole->size() <= maxBytes) return text;
    std::size_t cp932 = 0;
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char c = Utf8CharAt(text, i);
        if (c.length == 0) return std::nullopt;
        const std::optional<std::string> bytes = TryEncodeCp932(text.substr(i, c.length));
        if (!bytes) return std::nullopt;
        if (cp932 + bytes->size() > maxBytes) return text.substr(0, i);
        cp932 += bytes->size();
        i += c.length;
    }
    return text;
}

// Reads an answer into a result, value by value.
class AnswerReader {
public:
    AnswerReader() { m_result.record = TemplateRecord(); }

    // False at the first line that does not read.
    bool Line(std::string_view line) {
        const std::optional<std::vector<std::string>> fields = Fields(line);
        if (!fields || fields->empty()) return false;
        const std::vector<std::string>& f = *fields;
        if (f[0] == "S" && f.size() == 3) return Setting(f[1], f[2]);
        if (f[0] == "N" && f.size() == 2) return Count(f[1]);
        if (f[0] == "A" && f.size() == 6) return m_counted && Action(f);
        if (f[0] == "F" && f.size() == 9) return Finding(f);
        return false;
    }

    // An answer cut short within the actions keeps those it gave; with none, the template's.
    ImportResult Take() {
        SettingsRecord& record = m_result.record;
        if (m_counted && m_actions < record.ZAV_Pet_Action_Count) {
            const SettingsRecord firstRun = TemplateRecord();
            record.ZAV_Pet_Action_Count = static_cast<std::int16_t>(m_actions);
            if (m_actions == 0) {
                record.ZAV_Pet_Action_Count = firstRun.ZAV_Pet_Action_Count;
                record.ActionTable = firstRun.ActionTable;
            }
        }
        return std::move(m_result);
    }
    void Note(ImportFinding finding) { m_result.findings.push_back(std::move(finding)); }

private:
    bool Setting(std::string_view index, const std::string& text) {
        const std::optional<long long> i = Number(index, 0, static_cast<long long>(kSettingKeys.size()) - 1);
        if (!i) return false;
        const SettingKey& key = kSettingKeys[static_cast<std::size_t>(*i)];
        // The count comes on its own line only, checked against the slots there.
        if (&key == &SettingKeyNamed("ZAV_Pet_Action_Count")) return false;
        if (key.type != FieldType::Text) {
            const std::optional<long long> value = Number(text, key.type == FieldType::Int16 ? -32768 : -2147483648LL,
                                                          key.type == FieldType::Int16 ? 32767 : 2147483647);
            if (!value) return false;
            SetIntegerField(m_result.record, key, static_cast<std::int32_t>(*value));
            return true;
        }
        std::string& target = m_result.record.*key.text;
        Text(text, target, {Kind::BadText, ScriptFile::Const, &key, 0, std::nullopt, false, {}, {}});
        return true;
    }

    bool Count(std::string_view text) {
        const std::optional<long long> count = Number(text, 0, kActionSlots);
        if (!count) return false;
        m_result.record.ZAV_Pet_Action_Count = static_cast<std::int16_t>(*count);
        m_actions = 0;
        m_counted = true;
        return true;
    }

    bool Action(const std::vector<std::string>& f) {
        const std::optional<long long> n = Number(f[1], 1, m_result.record.ZAV_Pet_Action_Count);
        if (!n || *n != m_actions + 1 || (f[4] != "0" && f[4] != "1")) return false;
        m_actions = static_cast<int>(*n);
        ActionEntry& entry = m_result.record.ActionTable[static_cast<std::size_t>(*n - 1)];
        for (std::size_t k = 0; k < kActionKeys.size(); ++k) {
            const ActionKey& key = kActionKeys[k];
            std::string& target = entry.*key.member;
            target = std::string(key.templateValue);
            Text(f[2 + k], target,
                 {Kind::BadText, ScriptFile::Action, nullptr, m_actions, static_cast<ActionField>(k), false, {}, {}});
        }
        return true;
    }

    bool Finding(const std::vector<std::string>& f) {
        const auto kind = Number(f[1], 0, static_cast<long long>(Kind::ReaderCrashed));
        const auto script = Number(f[2], 0, 1);
        const auto key = f[3] == "-" ? std::optional<long long>(-1) : Number(f[3], 0, kSettingKeys.size() - 1);
        const auto action = Number(f[4], 0, 1LL << 31);
        const auto field = f[5] == "-" ? std::optional<long long>(-1) : Number(f[5], 0, kActionKeys.size() - 1);
        const auto list = Number(f[6], 0, 1);
        if (!kind || !script || !key || !action || !field || !list) return false;
        ImportFinding finding{static_cast<Kind>(*kind),
                              static_cast<ScriptFile>(*script),
                              nullptr,
                              static_cast<int>(std::min<long long>(*action, 2147483647)),
                              std::nullopt,
                              *list == 1,
                              {},
                              {}};
        if (*key >= 0) finding.key = &kSettingKeys[static_cast<std::size_t>(*key)];
        if (*field >= 0) finding.field = static_cast<ActionField>(*field);
        finding.found = SanitizeUtf8(CutUtf8(f[7], kAnswerTextBytes));
        finding.used = SanitizeUtf8(CutUtf8(f[8], kAnswerTextBytes));
        Note(std::move(finding));
        return true;
    }

    // The text into target when it is valid, cut to what the settings file keeps; else a
    // finding and target as it is (the template's value).
    void Text(const std::string& text, std::string& target, ImportFinding finding) {
        const std::optional<std::string_view> fit = FitCp932(text, kMaxValueBytes);
        finding.found.assign(1, '"').append(SanitizeUtf8(CutUtf8(text, kAnswerTextBytes))).push_back('"');
        if (!fit) {
            finding.used = target;
            Note(std::move(finding));
            return;
        }
        target = std::string(*fit);
        if (fit->size() < text.size()) {
            finding.kind = Kind::TooLong;
            finding.used = target;
            Note(std::move(finding));
        }
    }

    ImportResult m_result;
    bool m_counted = false;  // the count has come
    int m_actions = 0;       // the actions that have come since
};

// The finding for a child that did not answer in full.
std::optional<Kind> EndKind(const ChildOutcome& outcome, bool complete) {
    switch (outcome.end) {
        case ChildOutcome::End::TimedOut: return Kind::ReaderTimedOut;
        case ChildOutcome::End::Crashed:
        case ChildOutcome::End::NotStarted: return Kind::ReaderCrashed;
        case ChildOutcome::End::Exited: break;
    }
    if (outcome.exitCode == kOutOfMemoryExit) return Kind::ReaderOutOfMemory;
    if (outcome.exitCode != 0 || !complete) return Kind::ReaderCrashed;
    return std::nullopt;
}

}  // namespace

std::string_view CutUtf8(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t cut = maxBytes;
    // Back to the start of the character the cut falls into; at most three continuation bytes.
    for (int i = 0; i < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++i) --cut;
    return text.substr(0, cut);
}

std::string WriteRequest(const ImportRequest& request) {
    std::string text(kRequestHeader);
    text += '\n' + std::to_string(request.start.time_since_epoch().count()) + ' ' +
            std::to_string(request.deadline.count()) + '\n';
    for (const auto* bytes : {&request.constBytes, &request.actionBytes}) {
        text += (*bytes ? std::to_string((*bytes)->size()) : "-") + '\n';
    }
    if (request.constBytes) text += *request.constBytes;
    if (request.actionBytes) text += *request.actionBytes;
    return text;
}

std::optional<ImportRequest> ReadRequest(std::string_view text) {
    std::vector<std::string_view> head;
    for (int i = 0; i < 4; ++i) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) return std::nullopt;
        head.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    if (head[0] != kRequestHeader) return std::nullopt;
    ImportRequest request;
    const std::size_t space = head[1].find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const std::optional<long long> start =
        Number(head[1].substr(0, space), std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max());
    const std::optional<long long> deadline = Number(head[1].substr(space + 1), 0, 3'600'000);
    if (!start || !deadline) return std::nullopt;
    request.start = std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(*start));
    request.deadline = std::chrono::milliseconds(*deadline);
    std::optional<std::string>* targets[] = {&request.constBytes, &request.actionBytes};
    for (int i = 0; i < 2; ++i) {
        if (head[2 + i] == "-") continue;
        const std::optional<long long> size = Number(head[2 + i], 0, static_cast<long long>(text.size()));
        if (!size) return std::nullopt;
        *targets[i] = std::string(text.substr(0, static_cast<std::size_t>(*size)));
        text.remove_prefix(static_cast<std::size_t>(*size));
    }
    return request;
}

std::string WriteAnswer(const ImportResult& result) {
    std::string out(kAnswerHeader);
    out += '\n';
    const SettingsRecord& record = result.record;
    for (std::size_t i = 0; i < kSettingKeys.size(); ++i) {
        if (&kSettingKeys[i] == &SettingKeyNamed("ZAV_Pet_Action_Count")) continue;
        out += 'S';
        Field(out, static_cast<long long>(i));
        Field(out, FieldText(record, kSettingKeys[i]));
        out += '\n';
    }
    out += 'N';
    Field(out, record.ZAV_Pet_Action_Count);
    out += '\n';
    for (int n = 1; n <= record.ZAV_Pet_Action_Count; ++n) {
        const ActionEntry& entry = record.ActionTable[static_cast<std::size_t>(n - 1)];
        out += 'A';
        Field(out, n);
        for (const ActionKey& key : kActionKeys) Field(out, entry.*key.member);
        out += '\n';
    }
    for (const ImportFinding& f : result.findings) {
        out += 'F';
        Field(out, static_cast<long long>(f.kind));
        Field(out, static_cast<long long>(f.script));
        out += '\t';
        out += f.key ? std::to_string(IndexIn(kSettingKeys, f.key)) : "-";
        Field(out, f.action);
        out += '\t';
        out += f.field ? std::to_string(static_cast<int>(*f.field)) : "-";
        Field(out, f.actionList ? 1 : 0);
        Field(out, f.found);
        Field(out, f.used);
        out += '\n';
    }
    out += "E\n";
    return out;
}

ImportResult ReadAnswer(const ChildOutcome& outcome) {
    AnswerReader reader;
    std::string_view text = outcome.output;
    bool complete = false;
    bool first = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) break;  // a line cut short
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (first) {
            if (line != kAnswerHeader) break;
            first = false;
            continue;
        }
        if (line == "E") {
            complete = text.empty();
            break;
        }
        if (!reader.Line(line)) break;
    }
    if (const std::optional<Kind> kind = EndKind(outcome, complete)) {
        reader.Note({*kind, ScriptFile::Action, nullptr, 0, std::nullopt, false, {}, {}});
    }
    return reader.Take();
}
