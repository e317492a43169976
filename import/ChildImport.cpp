#include "ChildImport.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <memory>

#include "ActionScript.h"
#include "ConstScript.h"
#include "Cp932.h"
#include "ImportAnswer.h"
#include "ReaderPrelude.h"
#include "ScriptText.h"
#include "SourceText.h"
#include "basINI.h"
#include "basMain.h"

namespace {

using Kind = ImportFinding::Kind;
using Tag = Value::Tag;

constexpr std::string_view kConstName = "zav_const.js";
constexpr std::string_view kActionName = "zav_action.js";

Kind FailureKind(JsFailure::Kind kind) {
    switch (kind) {
        case JsFailure::Kind::Syntax: return Kind::Syntax;
        case JsFailure::Kind::Thrown: return Kind::Thrown;
        case JsFailure::Kind::Timeout: return Kind::Timeout;
        case JsFailure::Kind::OutOfMemory: return Kind::OutOfMemory;
    }
    return Kind::Thrown;
}

// Whether value is an integer that fits width; the kind of problem otherwise.
std::optional<Kind> IntegerProblem(const Value& value, IntWidth width) {
    if (value.tag == Tag::Undefined) return Kind::Missing;
    if (value.tag != Tag::Number) return Kind::WrongKind;
    const std::string& text = value.text;
    long long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    const bool whole = end == text.data() + text.size();
    if (error == std::errc::result_out_of_range) return Kind::OutOfRange;
    if (error != std::errc() || !whole) {
        // JavaScript writes large whole numbers with an exponent, and infinities by name.
        const bool large = text.find("e+") != std::string::npos || text.ends_with("Infinity");
        return large ? Kind::OutOfRange : Kind::NotInteger;
    }
    const long long low =
        width == IntWidth::Int16 ? std::numeric_limits<std::int16_t>::min() : std::numeric_limits<std::int32_t>::min();
    const long long high =
        width == IntWidth::Int16 ? std::numeric_limits<std::int16_t>::max() : std::numeric_limits<std::int32_t>::max();
    if (number < low || number > high) return Kind::OutOfRange;
    return std::nullopt;
}

// A finding about a script as a whole.
ImportFinding ScriptFinding(Kind kind, ScriptFile script) { return {.kind = kind, .script = script}; }

// The action's text that a hole of its line stands for.
std::string& HoleText(ActionEntry& entry, Hole hole) {
    return hole == Hole::Image ? entry.Image : hole == Hole::Message ? entry.Message : entry.Time;
}

// How the writer puts a hole's text into its line: a time bare, the others between quotes.
StoredForm HoleForm(Hole hole) { return hole == Hole::Time ? StoredForm::Bare : StoredForm::Quoted; }

// Whether a text as it stands in a line may go to the parent, which cuts what the settings file
// does not keep: a short one, or a string's content without a double quote of its own. A longer
// expression would be cut into one that does not parse; the value's own form goes instead.
bool CutStaysWhole(std::string_view text, bool quoted) {
    if (text.size() <= kMaxValueBytes) return true;
    if (!quoted) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') return false;
        if (text[i] == '\\') ++i;
    }
    return true;
}

ActionEntry TemplateAction() {
    ActionEntry entry;
    for (const ActionKey& key : kActionKeys) entry.*key.member = std::string(key.templateValue);
    return entry;
}

// Reads the scripts into one record and its findings.
class Importer {
public:
    // answer, when given, takes each part as soon as it is read.
    Importer(const ReadTimes& times, AnswerWriter* answer) : m_times(times), m_answer(answer) {
        m_result.record = TemplateRecord();
    }

    void ReadConstScript(std::optional<std::string> source) {
        // One heap, as the page has: zav_action.js runs where zav_const.js ran.
        m_heap = std::make_unique<JsHeap>(m_times.constEnd);
        if (source) {
            m_constSource = std::move(*source);
            const std::optional<JsFailure> failure = m_heap->Evaluate(m_constSource, kConstName);
            if (failure) Note(ScriptFinding(FailureKind(failure->kind), ScriptFile::Const), failure->message, "");
        }
        m_heap->SetDeadline(m_times.constReadEnd);
        const std::variant<std::vector<Value>, JsFailure> read = ReadConstValues(*m_heap);
        if (const auto* failure = std::get_if<JsFailure>(&read)) {
            // The one finding says it: every setting keeps the template's value.
            Note(ScriptFinding(FailureKind(failure->kind), ScriptFile::Const), failure->message, "");
            return;
        }
        const std::vector<Value>& values = std::get<std::vector<Value>>(read);
        m_constRead = true;
        const std::vector<std::string_view> lines = SplitLines(m_constSource);
        for (std::size_t i = 0; i < kSettingKeys.size(); ++i) {
            const SettingKey& key = kSettingKeys[i];
            // The count is the number of actions BeActions gives; this one is only compared.
            if (&key == &SettingKeyNamed("ZAV_Pet_Action_Count")) {
                m_constCount = values[i];
                continue;
            }
            ReadSetting(key, values[i], lines);
        }
    }

    void ReadActionScript(std::optional<std::string> source) {
        JsHeap& heap = *m_heap;
        heap.SetDeadline(m_times.actionEnd);
        // The markers replace the codes of zav_const.js from here on.
        DefineActionReader(heap);
        if (!source) return ActionsUnread(Kind::Missing, "");
        m_lines = SplitLines(*source);
        IndexActionLines();
        std::optional<JsFailure> failure = heap.Evaluate(*source, kActionName);
        if (failure && failure->kind != JsFailure::Kind::Syntax) {
            // Functions are defined before the first statement runs, so BeActions may still work.
            Note(ScriptFinding(FailureKind(failure->kind), ScriptFile::Action), failure->message, "");
        }
        if (!failure || failure->kind != JsFailure::Kind::Syntax) {
            std::variant<ActionList, JsFailure> read = ReadActionValues(heap);
            if (const auto* list = std::get_if<ActionList>(&read)) return ReadList(heap, *list);
            failure = std::get<JsFailure>(read);
        }
        // The list as a whole does not read: each of the writer's action lines on its own.
        const bool perLine = failure->kind == JsFailure::Kind::Syntax || failure->kind == JsFailure::Kind::Thrown;
        if (!perLine || !ReadLineByLine(heap, *failure)) ActionsUnread(FailureKind(failure->kind), failure->message);
    }

    ImportResult Take() { return std::move(m_result); }

    // The findings noted since the last part, then the settings as they are read.
    void SendSettings() {
        SendFindings();
        if (m_answer) m_answer->Settings(record());
    }

    void SendEnd() {
        SendFindings();
        if (m_answer) m_answer->End();
    }

    void Note(ImportFinding finding, std::string found, std::string used) {
        finding.found = std::move(found);
        finding.used = std::move(used);
        m_result.findings.push_back(std::move(finding));
    }

private:
    void ReadList(JsHeap& heap, const ActionList& list) {
        const int count = static_cast<int>(std::min<long long>(list.run, kActionSlots));
        if (list.total > list.run) {
            const int missing = static_cast<int>(std::min<long long>(list.run + 1, std::numeric_limits<int>::max()));
            Note(ListFinding(Kind::Gap, missing), std::to_string(list.total - list.run), IntegerToText(count));
        }
        if (list.run > kActionSlots) Note(ListFinding(Kind::TooMany), std::to_string(list.run), IntegerToText(count));
        record().ZAV_Pet_Action_Count = static_cast<std::int16_t>(count);
        SendFindings();
        if (m_answer) m_answer->Count(count);
        for (int n = 1; n <= count; ++n) {
            const std::size_t i = static_cast<std::size_t>(n - 1);
            ReadAction(heap, i < list.actions.size() ? list.actions[i] : ActionValues{}, n);
            SendAction(n);
        }
        CheckCount();
    }

    // The run of the writer's lines Action1, Action2, ..., each read on its own: a line in the
    // writer's layout whose texts are plain needs no engine; any other runs alone, with its own
    // share of the time left, so that one slow line cannot take the time of those after it. A
    // line that does not run comes back from its texts as they stand where it has the writer's
    // layout, else as the template's action. False when there is no such line.
    bool ReadLineByLine(JsHeap& heap, const JsFailure& listFailure) {
        int run = 0;
        while (run < std::numeric_limits<int>::max() && m_actionLines.contains(run + 1)) ++run;
        if (run == 0) return false;
        const int count = std::min(run, kActionSlots);
        const long long beyond = std::count_if(m_actionLines.begin(), m_actionLines.end(),
                                               [run](const auto& entry) { return entry.first > run; });
        if (beyond > 0) Note(ListFinding(Kind::Gap, run + 1), std::to_string(beyond), IntegerToText(count));
        if (run > kActionSlots) Note(ListFinding(Kind::TooMany), std::to_string(run), IntegerToText(count));
        record().ZAV_Pet_Action_Count = static_cast<std::int16_t>(count);
        SendFindings();
        if (m_answer) m_answer->Count(count);
        bool told = false;
        for (int n = 1; n <= count; ++n) {
            ActionEntry& entry = record().ActionTable[static_cast<std::size_t>(n - 1)];
            const std::string_view line = ActionLine(n);
            if (const std::optional<ActionEntry> written = WrittenAction(line, n, true)) {
                entry = *written;
                SendAction(n);
                continue;
            }
            heap.SetDeadline(LineDeadline(count - n + 1));
            std::variant<ActionValues, JsFailure> read = ReadActionLine(heap, n, line);
            if (const auto* values = std::get_if<ActionValues>(&read)) {
                ReadAction(heap, *values, n, line);
                SendAction(n);
                continue;
            }
            const JsFailure& failure = std::get<JsFailure>(read);
            told = true;
            // A line that does not end would not end on the page either.
            const std::optional<ActionEntry> raw =
                failure.kind == JsFailure::Kind::Timeout ? std::nullopt : WrittenAction(line, n, false);
            entry = raw ? *raw : TemplateAction();
            const Kind kind = raw ? Kind::AsWritten : FailureKind(failure.kind);
            Note({.kind = kind, .script = ScriptFile::Action, .place = FieldPlace::Action(n, std::nullopt)},
                 failure.message, "");
            SendAction(n);
        }
        heap.SetDeadline(m_times.actionEnd);
        if (!told) Note(ScriptFinding(FailureKind(listFailure.kind), ScriptFile::Action), listFailure.message, "");
        CheckCount();
        return true;
    }

    std::string_view ActionLine(int n) { return m_lines[m_actionLines[n].back()]; }

    // When a line run on its own is stopped, with lines lines still to read (this one among
    // them): its share of the time left, and never less than kLineTime of it, so that a pause of
    // the system does not stop a line that ends at once.
    JsHeap::Clock::time_point LineDeadline(int lines) const {
        constexpr std::chrono::milliseconds kLineTime{100};
        const auto now = JsHeap::Clock::now();
        if (now >= m_times.actionEnd) return now;
        const auto left = m_times.actionEnd - now;
        return now +
               std::min<JsHeap::Clock::duration>(left, std::max<JsHeap::Clock::duration>(left / lines, kLineTime));
    }

    // The action of a line in one of the writer's layouts, its texts as they stand: what the
    // writer writes from them is the line again. plainOnly: only where every text is one that
    // means what it says (no quote, backslash or expression), so that no engine is needed.
    static std::optional<ActionEntry> WrittenAction(std::string_view line, int n, bool plainOnly) {
        for (const std::string& message :
             {HoleMark(Hole::Message), std::string("0"), std::string("1"), std::string("2")}) {
            for (const char* move : {"0", "1"}) {
                for (const std::string& time : {HoleMark(Hole::Time), std::string()}) {
                    const Layout layout(ActionLineText(ActionEntry{HoleMark(Hole::Image), message, move, time}, n));
                    const auto texts = MatchLayout(line, layout, [plainOnly](Hole hole, std::string_view text) {
                        // A selector message and an empty time are written as codes, not in a hole.
                        if (hole == Hole::Message && IsMessageSelector(text)) return false;
                        if (hole == Hole::Time && IsDefaultTime(text)) return false;
                        return !plainOnly || !TextNeedsEngine(text, HoleForm(hole));
                    });
                    if (!texts) continue;
                    ActionEntry entry{{}, message, move, time};
                    for (std::size_t i = 0; i < layout.holes.size(); ++i) {
                        HoleText(entry, layout.holes[i]) = std::string((*texts)[i]);
                    }
                    return entry;
                }
            }
        }
        return std::nullopt;
    }

    static ImportFinding ListFinding(Kind kind, int action = 0) {
        return {.kind = kind,
                .script = ScriptFile::Action,
                .place = FieldPlace::Action(action, std::nullopt),
                .actionList = true};
    }
    static ImportFinding SettingFinding(Kind kind, const SettingKey& key) {
        return {.kind = kind, .script = ScriptFile::Const, .place = FieldPlace::Setting(key)};
    }

    void ActionsUnread(Kind kind, std::string found) {
        Note(ListFinding(kind), std::move(found), IntegerToText(record().ZAV_Pet_Action_Count));
    }

    // Whether a text as it stands between double quotes in a script is the string value.
    bool StringMeans(JsHeap& heap, std::string_view text, const std::string& value) {
        // Without a backslash or a quote nothing in the text is read otherwise.
        if (text.find_first_of("\\\"") == std::string_view::npos) return text == value;
        std::string literal(1, '"');
        literal.append(text).push_back('"');
        const std::optional<Value> found = ValueOfExpression(heap, literal);
        return found && found->tag == Tag::String && found->text == value;
    }

    // Whether a text as it stands bare in a script is the number whose text is numberText.
    bool NumberMeans(JsHeap& heap, std::string_view text, const std::string& numberText) {
        if (text == numberText) return true;
        const std::optional<Value> found = ValueOfExpression(heap, text);
        return found && found->tag == Tag::Number && found->text == numberText;
    }

    void ReadSetting(const SettingKey& key, const Value& value, const std::vector<std::string_view>& lines) {
        if (key.type == FieldType::Text) {
            const bool bare = key.form == StoredForm::Bare;
            if (value.tag == Tag::String) {
                record().*key.text = bare ? value.text : ConstText(key, value.text, lines);
            } else if (bare && value.tag == Tag::Number) {
                record().*key.text = value.text;
            } else {
                Note(SettingFinding(value.tag == Tag::Undefined ? Kind::Missing : Kind::WrongKind, key),
                     FoundText(value), record().*key.text);
            }
            return;
        }
        if (const std::optional<Kind> problem = IntegerProblem(value, FieldWidth(key))) {
            Note(SettingFinding(*problem, key), FoundText(value), FieldText(record(), key));
            return;
        }
        SetIntegerFieldFromText(record(), key, value.text);
    }

    // The text of a quoted setting: from its line when the line is the writer's and gives value.
    std::string ConstText(const SettingKey& key, const std::string& value, const std::vector<std::string_view>& lines) {
        const Layout layout(ConstLineText(key, HoleMark(Hole::Setting)));
        for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
            const auto texts = MatchLayout(
                *line, layout, [&](Hole, std::string_view text) { return StringMeans(*m_heap, text, value); });
            if (texts && CutStaysWhole(texts->front(), true)) return std::string(texts->front());
        }
        return QuotedText(value);
    }

    // Lines that begin as an action line of the writer, by their action number.
    void IndexActionLines() {
        constexpr std::string_view head = "   this.Action";
        for (std::size_t i = 0; i < m_lines.size(); ++i) {
            const std::string_view line = m_lines[i];
            if (!line.starts_with(head)) continue;
            int n = 0;
            const auto [end, error] = std::from_chars(line.data() + head.size(), line.data() + line.size(), n);
            if (error == std::errc() && end != line.data() + head.size()) m_actionLines[n].push_back(i);
        }
    }

    // ranLine: the line that alone gave these values, when it was run on its own.
    void ReadAction(JsHeap& heap, const ActionValues& values, int n, std::optional<std::string_view> ranLine = {}) {
        ActionEntry& entry = record().ActionTable[static_cast<std::size_t>(n - 1)];
        entry = TemplateAction();
        if (!values.object) {
            const Kind kind = values.self.tag == Tag::Undefined ? Kind::Missing : Kind::WrongKind;
            Note({.kind = kind, .script = ScriptFile::Action, .place = FieldPlace::Action(n, std::nullopt)},
                 FoundText(values.self), "");
            return;
        }
        const Value& image = values.image;
        const Value& message = values.message;
        const Value& move = values.move;
        const Value& time = values.time;

        // The writer's layout for these values, with holes for the texts to be taken from the line.
        ActionEntry layout;
        const std::optional<Marker> marker = message.AsMarker();
        const bool messageKind = marker && *marker >= Marker::NoMessage && *marker <= Marker::AnchorMsgAft;
        const bool messageText =
            message.tag == Tag::String && message.text != "0" && message.text != "1" && message.text != "2";
        const bool moveOk = move.Is(Marker::NoMove) || move.Is(Marker::Move);
        const bool timeDefault = time.Is(Marker::DefaultTime);
        const bool timeNumber = time.tag == Tag::Number;

        if (image.tag == Tag::String) {
            entry.Image = QuotedText(image.text);
            layout.Image = HoleMark(Hole::Image);
        } else {
            FieldProblem(n, ActionField::Image, image, entry.Image);
        }
        if (messageKind) {
            entry.Message = std::to_string(static_cast<int>(*marker) - static_cast<int>(Marker::NoMessage));
            layout.Message = entry.Message;
        } else if (messageText) {
            entry.Message = QuotedText(message.text);
            layout.Message = HoleMark(Hole::Message);
        } else {
            FieldProblem(n, ActionField::Message, message, entry.Message);
        }
        if (moveOk) {
            entry.Move.assign(1, move.Is(Marker::NoMove) ? '0' : '1');
        } else {
            FieldProblem(n, ActionField::Move, move, entry.Move);
        }
        layout.Move = entry.Move;
        if (timeDefault) {
            entry.Time.clear();
        } else if (timeNumber) {
            entry.Time = time.text;
            layout.Time = HoleMark(Hole::Time);
        } else {
            FieldProblem(n, ActionField::Time, time, entry.Time);
        }
        if (image.tag == Tag::String && (messageKind || messageText) && moveOk && (timeDefault || timeNumber)) {
            ActionEntry found = entry;
            found.Image = image.text;
            if (messageText) found.Message = message.text;
            TextsFromLine(heap, n, layout, found, entry, ranLine);
        }
    }

    // Takes Image, Message and Time as they stand in the action's line when that line is the
    // writer's line for these values.
    // values: the strings and the number's text that the engine found. A line that was run on
    // its own (ranLine) gave them itself: its texts are taken without running them again.
    void TextsFromLine(JsHeap& heap, int n, const ActionEntry& layout, const ActionEntry& values, ActionEntry& entry,
                       std::optional<std::string_view> ranLine) {
        const auto found = m_actionLines.find(n);
        if (found == m_actionLines.end()) return;
        const Layout pattern(ActionLineText(layout, n));
        const auto take = [&](std::string_view line, const auto& accept) {
            const auto texts = MatchLayout(line, pattern, accept);
            if (!texts) return false;
            for (std::size_t i = 0; i < pattern.holes.size(); ++i) {
                const Hole hole = pattern.holes[i];
                if (CutStaysWhole((*texts)[i], hole != Hole::Time)) HoleText(entry, hole) = std::string((*texts)[i]);
            }
            return true;
        };
        if (ranLine) {
            take(*ranLine, [](Hole, std::string_view) { return true; });
            return;
        }
        for (auto at = found->second.rbegin(); at != found->second.rend(); ++at) {
            const bool taken = take(m_lines[*at], [&](Hole hole, std::string_view text) {
                if (hole == Hole::Image) return StringMeans(heap, text, values.Image);
                if (hole == Hole::Message) return StringMeans(heap, text, values.Message);
                return NumberMeans(heap, text, values.Time);
            });
            if (taken) return;
        }
    }

    void FieldProblem(int n, ActionField field, const Value& value, const std::string& used) {
        const Kind kind = value.tag == Tag::Undefined ? Kind::Missing : Kind::WrongKind;
        Note({.kind = kind, .script = ScriptFile::Action, .place = FieldPlace::Action(n, field)}, FoundText(value),
             used);
    }

    // The count of zav_const.js is the page's too; tell when it is not the number of actions.
    void CheckCount() {
        if (!m_constRead) return;
        const SettingKey& key = SettingKeyNamed("ZAV_Pet_Action_Count");
        const std::string count = IntegerToText(record().ZAV_Pet_Action_Count);
        if (const std::optional<Kind> problem = IntegerProblem(m_constCount, IntWidth::Int16)) {
            Note(SettingFinding(*problem, key), FoundText(m_constCount), count);
        } else if (m_constCount.text != count) {
            Note(SettingFinding(Kind::CountDiffers, key), m_constCount.text, count);
        }
    }

    SettingsRecord& record() { return m_result.record; }

    void SendFindings() {
        if (m_answer) m_answer->Findings(m_result.findings, m_sent);
    }

    void SendAction(int n) {
        SendFindings();
        if (m_answer) m_answer->Action(n, record().ActionTable[static_cast<std::size_t>(n - 1)]);
    }

    ReadTimes m_times;
    AnswerWriter* m_answer;
    std::size_t m_sent = 0;  // the findings m_answer has
    ImportResult m_result;
    std::unique_ptr<JsHeap> m_heap;  // made by ReadConstScript
    std::string m_constSource;
    bool m_constRead = false;  // its values were listed
    Value m_constCount;
    std::vector<std::string_view> m_lines;
    std::map<int, std::vector<std::size_t>> m_actionLines;
};

// The script's text as UTF-8; bytes that are not CP932 are a finding.
std::optional<std::string> DecodeScript(std::optional<std::string_view> bytes, ScriptFile script, Importer& importer) {
    if (!bytes) return std::nullopt;
    bool hadInvalid = false;
    std::string text = DecodeCp932(*bytes, &hadInvalid);
    if (hadInvalid) importer.Note(ScriptFinding(Kind::BadBytes, script), "", "");
    return text;
}

}  // namespace

ReadTimes ReadTimesOf(JsHeap::Clock::time_point start, std::chrono::milliseconds deadline) {
    const auto part = [&](int percent) {
        return start + std::chrono::duration_cast<JsHeap::Clock::duration>(deadline) * percent / 100;
    };
    return {part(40), part(45), part(90)};
}

namespace {

void Import(Importer& importer, std::optional<std::string_view> constBytes,
            std::optional<std::string_view> actionBytes) {
    std::optional<std::string> constText = DecodeScript(constBytes, ScriptFile::Const, importer);
    std::optional<std::string> actionText = DecodeScript(actionBytes, ScriptFile::Action, importer);
    importer.ReadConstScript(std::move(constText));
    importer.SendSettings();
    importer.ReadActionScript(std::move(actionText));
    importer.SendEnd();
}

}  // namespace

ImportResult ImportInProcess(std::optional<std::string_view> constBytes, std::optional<std::string_view> actionBytes,
                             const ReadTimes& times) {
    Importer importer(times, nullptr);
    Import(importer, constBytes, actionBytes);
    return importer.Take();
}

void AnswerImport(const ImportRequest& request, const std::function<void(std::string_view)>& sink) {
    AnswerWriter answer(sink);
    // The child ends as soon as it has answered, so its heap is never torn down: the teardown
    // runs the scripts' finalizers, with no time of their own.
    auto* importer = new Importer(ReadTimesOf(ChildClockStart(request.start), request.deadline), &answer);
    std::vector<ImportFinding> findings;
    std::optional<std::string> constBytes = request.constBytes;
    std::optional<std::string> actionBytes = request.actionBytes;
    if (request.constPath) constBytes = ReadScriptFile(*request.constPath, ScriptFile::Const, findings);
    if (request.actionPath) actionBytes = ReadScriptFile(*request.actionPath, ScriptFile::Action, findings);
    for (ImportFinding& finding : findings) importer->Note(finding, finding.found, finding.used);
    Import(*importer, constBytes, actionBytes);
}
