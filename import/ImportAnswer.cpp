#include "ImportAnswer.h"

#include <limits>
#include <vector>

#include "Cp932.h"
#include "Profile.h"
#include "basINI.h"
#include "basMain.h"

namespace {

using Kind = ImportFinding::Kind;

constexpr std::string_view kRequestKind = "zav-read-scripts 2";
constexpr std::string_view kAnswerKind = "zav-import 2";

template <typename T>
int IndexIn(const T& table, const typename T::value_type* item) {
    return item ? static_cast<int>(item - table.data()) : -1;
}

// The CP932 size of each character of valid UTF-8 text, summed up to a cut at maxBytes:
// the text's UTF-8 prefix that fits, or nullopt when a character is malformed or not CP932,
// or is a line break, which would split its line of the settings file.
std::optional<std::string_view> FitCp932(std::string_view text, std::size_t maxBytes) {
    // Two searches for one byte each: find_first_of would search the set once per byte.
    if (text.find('\r') != std::string_view::npos || text.find('\n') != std::string_view::npos) return std::nullopt;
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

// The longest prefix of cut, a prefix of a text that stands between double quotes, that ends on
// no part of an escape; nullopt when cut holds a double quote of its own (the text is an
// expression of strings, which no cut keeps whole).
std::optional<std::string_view> StringContentPrefix(std::string_view cut) {
    for (std::size_t i = 0; i < cut.size();) {
        if (cut[i] == '"') return std::nullopt;
        if (cut[i] != '\\') {
            ++i;
            continue;
        }
        // One past the escape: \xHH, \uHHHH, \u{H...}, else the backslash and the byte after
        // it (a character of several bytes goes on as plain bytes, and the cut is on a character).
        std::size_t end = i + 2;
        if (i + 1 < cut.size() && cut[i + 1] == 'x') end = i + 4;
        if (i + 1 < cut.size() && cut[i + 1] == 'u') {
            end = i + 6;
            if (i + 2 < cut.size() && cut[i + 2] == '{') {
                const std::size_t close = cut.find('}', i + 3);
                end = close == std::string_view::npos ? std::string_view::npos : close + 1;
            }
        }
        if (end == std::string_view::npos || end > cut.size()) return cut.substr(0, i);
        i = end;
    }
    return cut;
}

// Reads an answer into a result, value by value.
class AnswerReader {
public:
    AnswerReader() { m_result.record = TemplateRecord(); }

    // False at the first record that does not read.
    bool Record(const MessageRecord& r) {
        const std::vector<std::string>& f = r.fields;
        if (r.tag == "S" && f.size() == 2) return Setting(r);
        if (r.tag == "N" && f.size() == 1) return Count(r);
        if (r.tag == "A" && f.size() == 5) return m_counted && Action(r);
        if (r.tag == "F" && f.size() == 8) return Finding(r);
        if (r.tag == "R" && f.size() == 9) return ReadFailure(r);
        return false;
    }

    // An answer cut short within the actions keeps those it gave; with none, the template's.
    ImportResult Take() {
        SettingsRecord& record = m_result.record;
        if (m_counted && m_actions < record.ZAV_Pet_Action_Count) {
            // A finding about an action that did not come is about nothing the record holds.
            std::erase_if(m_result.findings, [this](const ImportFinding& f) {
                return f.script == ScriptFile::Action && !f.actionList && f.place.action > m_actions;
            });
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
    bool Setting(const MessageRecord& r) {
        const std::optional<long long> i = r.Number(0, 0, static_cast<long long>(kSettingKeys.size()) - 1);
        if (!i) return false;
        const SettingKey& key = kSettingKeys[static_cast<std::size_t>(*i)];
        // The count comes on its own record only, checked against the slots there.
        if (&key == &SettingKeyNamed("ZAV_Pet_Action_Count")) return false;
        if (key.type != FieldType::Text) {
            const bool narrow = key.type == FieldType::Int16;
            const std::optional<long long> value = r.Number(1, narrow ? -32768 : -2147483648LL, narrow ? 32767 : 2147483647);
            if (!value) return false;
            SetIntegerField(m_result.record, key, static_cast<std::int32_t>(*value));
            return true;
        }
        std::string& target = m_result.record.*key.text;
        Text(r.fields[1], target, {.kind = Kind::BadText, .script = ScriptFile::Const, .place = FieldPlace::Setting(key)}, key.form);
        return true;
    }

    bool Count(const MessageRecord& r) {
        const std::optional<long long> count = r.Number(0, 0, kActionSlots);
        if (!count) return false;
        m_result.record.ZAV_Pet_Action_Count = static_cast<std::int16_t>(*count);
        m_actions = 0;
        m_counted = true;
        return true;
    }

    bool Action(const MessageRecord& r) {
        const std::optional<long long> n = r.Number(0, 1, m_result.record.ZAV_Pet_Action_Count);
        const std::vector<std::string>& f = r.fields;
        if (!n || *n != m_actions + 1 || (f[3] != "0" && f[3] != "1")) return false;
        m_actions = static_cast<int>(*n);
        ActionEntry& entry = m_result.record.ActionTable[static_cast<std::size_t>(*n - 1)];
        for (std::size_t k = 0; k < kActionKeys.size(); ++k) {
            const ActionKey& key = kActionKeys[k];
            std::string& target = entry.*key.member;
            target = std::string(key.templateValue);
            Text(f[1 + k], target,
                 {.kind = Kind::BadText,
                  .script = ScriptFile::Action,
                  .place = FieldPlace::Action(m_actions, static_cast<ActionField>(k))},
                 key.form);
        }
        return true;
    }

    bool Finding(const MessageRecord& r) {
        const std::vector<std::string>& f = r.fields;
        const auto kind = r.Number(0, 0, static_cast<long long>(Kind::ReaderCrashed));
        const auto script = r.Number(1, 0, 1);
        const auto key = f[2] == "-" ? std::optional<long long>(-1) : r.Number(2, 0, kSettingKeys.size() - 1);
        const auto action = r.Number(3, 0, 2147483647);
        const auto field = f[4] == "-" ? std::optional<long long>(-1) : r.Number(4, 0, kActionKeys.size() - 1);
        const auto list = r.Number(5, 0, 1);
        if (!kind || !script || !key || !action || !field || !list) return false;
        ImportFinding finding{.kind = static_cast<Kind>(*kind),
                              .script = static_cast<ScriptFile>(*script),
                              .place = FieldPlace::Action(static_cast<int>(*action), std::nullopt),
                              .actionList = *list == 1};
        if (*key >= 0) finding.place.key = &kSettingKeys[static_cast<std::size_t>(*key)];
        if (*field >= 0) finding.place.field = static_cast<ActionField>(*field);
        finding.found = SanitizeUtf8(CutUtf8(f[6], kAnswerTextBytes));
        finding.used = SanitizeUtf8(CutUtf8(f[7], kAnswerTextBytes));
        Note(std::move(finding));
        return true;
    }

    // Why the file of the finding just before could not be read, for Unreadable and TooLarge.
    bool ReadFailure(const MessageRecord& r) {
        std::vector<ImportFinding>& findings = m_result.findings;
        if (findings.empty() || findings.back().file) return false;
        ImportFinding& finding = findings.back();
        if (finding.kind != Kind::Unreadable && finding.kind != Kind::TooLarge) return false;
        const std::vector<std::string>& f = r.fields;
        const auto kind = r.Number(0, 0, static_cast<long long>(FileError::Kind::NoAnswer));
        const auto action = r.Number(1, 0, static_cast<long long>(FileError::Action::Write));
        const auto form = r.Number(2, 0, static_cast<long long>(FileError::Form::SystemFile));
        const auto size = r.Number(3, 0, std::numeric_limits<long long>::max());
        const auto limit = r.Number(4, 0, std::numeric_limits<long long>::max());
        if (!kind || !action || !form || !size || !limit) return false;
        const auto text = [&f](std::size_t i) { return SanitizeUtf8(CutUtf8(f[i], kAnswerTextBytes)); };
        finding.file = FileError::Detailed(text(5), text(6), static_cast<FileError::Action>(*action),
                                           static_cast<FileError::Kind>(*kind), text(7),
                                           static_cast<FileError::Form>(*form), static_cast<std::uint64_t>(*size),
                                           static_cast<std::uint64_t>(*limit), text(8));
        return true;
    }

    // The text into target when it is valid, cut to what the settings file keeps; else a
    // finding and target as it is (the template's value). A text of form Quoted is cut only
    // where it stays what a string holds, never inside an escape; any other text longer than
    // the file keeps would be cut into an expression that does not parse, and is not taken.
    void Text(const std::string& text, std::string& target, ImportFinding finding, StoredForm form) {
        std::optional<std::string_view> fit = FitCp932(text, kMaxValueBytes);
        if (fit && fit->size() == text.size()) {
            target = text;
            return;
        }
        finding.found.assign(1, '"').append(SanitizeUtf8(CutUtf8(text, kAnswerTextBytes))).push_back('"');
        if (!fit) {
            finding.used = target;
            Note(std::move(finding));
            return;
        }
        // Longer than the file keeps.
        finding.kind = Kind::TooLong;
        fit = form == StoredForm::Quoted ? StringContentPrefix(*fit) : std::nullopt;
        if (fit) target = std::string(*fit);
        finding.used = target;
        Note(std::move(finding));
    }

    ImportResult m_result;
    bool m_counted = false;  // the count has come
    int m_actions = 0;       // the actions that have come since
};

// The finding for a child that did not answer in full.
std::optional<Kind> EndKind(const ChildOutcome& outcome, bool complete) {
    switch (outcome.end) {
        case ChildOutcome::End::TimedOut: return Kind::ReaderTimedOut;
        case ChildOutcome::End::OverMemory: return Kind::ReaderOutOfMemory;
        case ChildOutcome::End::Crashed:
        case ChildOutcome::End::NotStarted: return Kind::ReaderCrashed;
        case ChildOutcome::End::Exited: break;
    }
    if (outcome.exitCode == kOutOfMemoryExit) return Kind::ReaderOutOfMemory;
    if (outcome.exitCode != 0 || !complete) return Kind::ReaderCrashed;
    return std::nullopt;
}

}  // namespace

std::string WriteRequest(const ImportRequest& request) {
    MessageWriter out(kRequestKind);
    out.Begin("T").Number(request.start.time_since_epoch().count()).Number(request.deadline.count()).Put();
    const struct {
        const char* tag;
        const std::optional<std::string>& bytes;
        const std::optional<std::string>& path;
    } scripts[] = {{"C", request.constBytes, request.constPath}, {"A", request.actionBytes, request.actionPath}};
    for (const auto& script : scripts) {
        if (script.path) {
            out.Begin(script.tag).Text("P").Text(*script.path).Put();
        } else if (script.bytes) {
            out.Begin(script.tag).Text("B").Text(*script.bytes).Put();
        }
    }
    out.End();
    return out.Message();
}

std::optional<ImportRequest> ReadRequest(std::string_view text) {
    MessageReader in(text, kRequestKind);
    ImportRequest request;
    bool timed = false;
    while (std::optional<MessageRecord> r = in.Next()) {
        if (r->tag == "T" && !timed) {
            const auto start = r->Number(0, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max());
            const auto deadline = r->Number(1, 0, 3'600'000);
            if (!start || !deadline || r->fields.size() != 2) return std::nullopt;
            request.start = std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(*start));
            request.deadline = std::chrono::milliseconds(*deadline);
            timed = true;
            continue;
        }
        if ((r->tag != "C" && r->tag != "A") || r->fields.size() != 2) return std::nullopt;
        const bool isConst = r->tag == "C";
        std::optional<std::string>& bytes = isConst ? request.constBytes : request.actionBytes;
        std::optional<std::string>& path = isConst ? request.constPath : request.actionPath;
        if (bytes || path) return std::nullopt;
        if (r->fields[0] == "B") {
            bytes = std::move(r->fields[1]);
        } else if (r->fields[0] == "P") {
            path = std::move(r->fields[1]);
        } else {
            return std::nullopt;
        }
    }
    if (!in.Complete() || !timed) return std::nullopt;
    return request;
}

AnswerWriter::AnswerWriter(std::function<void(std::string_view)> sink) : m_writer(kAnswerKind, std::move(sink)) {}

void AnswerWriter::Findings(const std::vector<ImportFinding>& findings, std::size_t& sent) {
    for (; sent < findings.size(); ++sent) {
        const ImportFinding& f = findings[sent];
        m_writer.Begin("F").Number(static_cast<long long>(f.kind)).Number(static_cast<long long>(f.script));
        if (f.place.key) {
            m_writer.Number(IndexIn(kSettingKeys, f.place.key));
        } else {
            m_writer.Text("-");
        }
        m_writer.Number(f.place.action);
        if (f.place.field) {
            m_writer.Number(static_cast<int>(*f.place.field));
        } else {
            m_writer.Text("-");
        }
        m_writer.Number(f.actionList ? 1 : 0)
            .Text(CutUtf8(f.found, kAnswerTextBytes))
            .Text(CutUtf8(f.used, kAnswerTextBytes))
            .Put();
        if (!f.file) continue;
        const FileError& file = *f.file;
        m_writer.Begin("R")
            .Number(static_cast<long long>(file.GetKind()))
            .Number(static_cast<long long>(file.GetAction()))
            .Number(static_cast<long long>(file.GetForm()))
            .Number(static_cast<long long>(file.Size()))
            .Number(static_cast<long long>(file.Limit()))
            .Text(CutUtf8(file.Path(), kAnswerTextBytes))
            .Text(CutUtf8(file.Reason(), kAnswerTextBytes))
            .Text(CutUtf8(file.Folder(), kAnswerTextBytes))
            .Text(CutUtf8(file.LinkTarget(), kAnswerTextBytes))
            .Put();
    }
}

void AnswerWriter::Settings(const SettingsRecord& record) {
    for (std::size_t i = 0; i < kSettingKeys.size(); ++i) {
        if (&kSettingKeys[i] == &SettingKeyNamed("ZAV_Pet_Action_Count")) continue;
        m_writer.Begin("S")
            .Number(static_cast<long long>(i))
            .Text(CutUtf8(FieldText(record, kSettingKeys[i]), kAnswerTextBytes))
            .Put();
    }
}

void AnswerWriter::Count(int count) { m_writer.Begin("N").Number(count).Put(); }

void AnswerWriter::Action(int n, const ActionEntry& entry) {
    m_writer.Begin("A").Number(n);
    for (const ActionKey& key : kActionKeys) m_writer.Text(CutUtf8(entry.*key.member, kAnswerTextBytes));
    m_writer.Put();
}

void AnswerWriter::End() { m_writer.End(); }

std::string WriteAnswer(const ImportResult& result) {
    AnswerWriter out;
    const SettingsRecord& record = result.record;
    out.Settings(record);
    out.Count(record.ZAV_Pet_Action_Count);
    for (int n = 1; n <= record.ZAV_Pet_Action_Count; ++n) out.Action(n, record.ActionTable[static_cast<std::size_t>(n - 1)]);
    std::size_t sent = 0;
    out.Findings(result.findings, sent);
    out.End();
    return out.Message();
}

ImportResult ReadAnswer(const ChildOutcome& outcome) {
    AnswerReader reader;
    MessageReader in(outcome.output, kAnswerKind);
    bool read = true;
    while (std::optional<MessageRecord> r = in.Next()) {
        if (!reader.Record(*r)) {
            read = false;
            break;
        }
    }
    if (const std::optional<Kind> kind = EndKind(outcome, read && in.Complete())) {
        reader.Note({.kind = *kind, .script = ScriptFile::Action});
    }
    return reader.Take();
}
