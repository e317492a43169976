#include "ScriptImport.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <map>
#include <memory>
#include <optional>

#include "ActionScript.h"
#include "ConstScript.h"
#include "Cp932.h"
#include "Errors.h"
#include "FileIo.h"
#include "JsEngine.h"
#include "Numbers.h"
#include "basINI.h"
#include "basMain.h"
#include "duktape.h"

namespace {

using Kind = ImportFinding::Kind;

constexpr std::string_view kConstName = "zav_const.js";
constexpr std::string_view kActionName = "zav_action.js";

// The names that zav_action.js uses for the codes of zav_const.js, in the order of the marker
// indices the readers below report.
constexpr std::array<std::string_view, 6> kMarkerNames = {
    "ZAV_Type_NoMove", "ZAV_Type_Move", "ZAV_Type_NoMessage", "ZAV_Type_AnchorMsg", "ZAV_Type_AnchorMsgAft",
    "ZAV_Act_S_time"};
enum Marker { kNoMove, kMove, kNoMessage, kAnchorMsg, kAnchorMsgAft, kDefaultTime };

// Defined before zav_action.js runs: the markers, and the reader of `new BeActions()`, which
// keeps its own references to them. Whatever the scripts defined (a getter, a constructor) runs
// inside the reader, within the time budget. Its result is a plain array: the number of ActionN
// properties, the length of the run 1..n, the six markers, then for each action up to the
// slots whether it is an object and its Image, Message, Move and Time (or the value itself).
std::string ActionPrelude() {
    std::string js;
    std::string markers;
    for (std::string_view name : kMarkerNames) {
        js += "var " + std::string(name) + " = {};\n";
        markers += (markers.empty() ? "" : ", ") + std::string(name);
    }
    js += "var ZavReadActions = (function (global, ownNames, hasOwn, toInteger, markers, slots) {\n";
    js += R"js(    return function () {
        var all = new global.BeActions(), out = [0, 0].concat(markers), at = out.length, run, k, a, i, n;
        for (run = 0; hasOwn.call(all, k = "Action" + (run + 1)); run++) {
            if (run >= slots) continue;
            a = all[k];
            if (a === null || (typeof a !== "object" && typeof a !== "function")) {
                out[at++] = false; out[at++] = a; out[at++] = undefined; out[at++] = undefined; out[at++] = undefined;
            } else {
                out[at++] = true; out[at++] = a.Image; out[at++] = a.Message; out[at++] = a.Move; out[at++] = a.Time;
            }
        }
        // Names from "Action" up to "Actioo" are those that begin with "Action"; only when
        // there are more of them than the run do they need a closer look.
        var keys = ownNames(all), total = 0, prefixed = 0;
        for (i = 0; i < keys.length; i++) if (keys[i] >= "Action" && keys[i] < "Actioo") prefixed++;
        if (prefixed === run) {
            total = run;
        } else {
            for (i = 0; i < keys.length; i++) {
                k = keys[i];
                if (k.substring(0, 6) !== "Action") continue;
                // The number as the writer writes it: a digit 1-9 first, digits only.
                n = k.substring(6);
                if (n.charAt(0) >= "1" && n.charAt(0) <= "9" && "" + toInteger(n, 10) === n) total++;
            }
        }
        out[0] = total;
        out[1] = run;
        return out;
    };
})(this, Object.getOwnPropertyNames, Object.prototype.hasOwnProperty, parseInt, [)js";
    js += markers + "], " + std::to_string(kActionSlots) + ");\n";
    return js;
}

// Run after zav_const.js: the 23 variables, as a plain array.
std::string ConstReader() {
    std::string js = "(function (global) {\n    return [";
    for (std::size_t i = 0; i < kSettingKeys.size(); ++i) {
        js += (i ? ", global[\"" : "global[\"") + std::string(kSettingKeys[i].name) + "\"]";
    }
    js += "];\n})(this);\n";
    return js;
}

// One value of a reader's result: 'm' and the marker's index, 's' and the string, 'n' and the
// number's text, 'u' for undefined, 'o' and what else it is ("null", "true", "object").
struct Value {
    char tag = 'u';
    std::string text;
};

// The array a reader left on top of the stack, taken apart without running any script code:
// only primitives are read, and objects are compared by identity. Pops it.
class ReaderResult {
public:
    explicit ReaderResult(duk_context* ctx) : m_ctx(ctx) {
        m_array = duk_get_top_index(ctx);
        m_length = duk_is_array(ctx, m_array) ? duk_get_length(ctx, m_array) : 0;
    }
    ~ReaderResult() { duk_set_top(m_ctx, m_array); }
    ReaderResult(const ReaderResult&) = delete;
    ReaderResult& operator=(const ReaderResult&) = delete;

    bool AtEnd() const { return m_at >= m_length; }

    // The element as a whole number of actions (0 for anything else).
    long long NextCount() {
        Push();
        const double value = duk_is_number(m_ctx, -1) ? duk_get_number(m_ctx, -1) : 0;
        duk_pop(m_ctx);
        return value >= 1 && value < 1e15 ? static_cast<long long>(value) : 0;
    }

    bool NextFlag() {
        Push();
        const bool flag = duk_is_boolean(m_ctx, -1) && duk_get_boolean(m_ctx, -1);
        duk_pop(m_ctx);
        return flag;
    }

    // The next elements are the markers: they stay on the stack to be compared with.
    void TakeMarkers() {
        m_markers = duk_get_top(m_ctx);
        for (std::size_t i = 0; i < kMarkerNames.size(); ++i) Push();
    }

    Value NextValue() {
        Push();
        Value value = Classify();
        duk_pop(m_ctx);
        return value;
    }

private:
    void Push() {
        if (AtEnd()) {
            duk_push_undefined(m_ctx);
            return;
        }
        duk_get_prop_index(m_ctx, m_array, static_cast<duk_uarridx_t>(m_at++));
    }

    Value Classify() {
        duk_size_t size = 0;
        switch (duk_get_type(m_ctx, -1)) {
            case DUK_TYPE_UNDEFINED: return {'u', {}};
            case DUK_TYPE_NULL: return {'o', "null"};
            case DUK_TYPE_BOOLEAN: return {'o', duk_get_boolean(m_ctx, -1) ? "true" : "false"};
            case DUK_TYPE_STRING: {
                const char* text = duk_get_lstring(m_ctx, -1, &size);
                return {'s', std::string(text, size)};
            }
            case DUK_TYPE_NUMBER: {
                duk_dup_top(m_ctx);
                const char* text = duk_to_lstring(m_ctx, -1, &size);
                Value value{'n', std::string(text, size)};
                duk_pop(m_ctx);
                return value;
            }
            default: break;
        }
        if (m_markers >= 0) {
            for (std::size_t i = 0; i < kMarkerNames.size(); ++i) {
                if (duk_strict_equals(m_ctx, -1, m_markers + static_cast<duk_idx_t>(i))) return {'m', std::to_string(i)};
            }
        }
        return {'o', duk_is_function(m_ctx, -1) ? "function" : "object"};
    }

    duk_context* m_ctx;
    duk_idx_t m_array;
    duk_idx_t m_markers = -1;
    duk_size_t m_length;
    duk_size_t m_at = 0;
};

std::optional<int> MarkerOf(const Value& value) {
    if (value.tag != 'm' || value.text.size() != 1) return std::nullopt;
    const int index = value.text[0] - '0';
    if (index < 0 || index >= static_cast<int>(kMarkerNames.size())) return std::nullopt;
    return index;
}

// What stood there, for the notice.
std::string FoundText(const Value& value) {
    switch (value.tag) {
        case 's': return "\"" + value.text + "\"";
        case 'm': {
            const std::optional<int> marker = MarkerOf(value);
            return marker ? std::string(kMarkerNames[static_cast<std::size_t>(*marker)]) : std::string();
        }
        case 'u': return {};
        default: return value.text;
    }
}

Kind FailureKind(JsFailure::Kind kind) {
    switch (kind) {
        case JsFailure::Kind::Syntax: return Kind::Syntax;
        case JsFailure::Kind::Thrown: return Kind::Thrown;
        case JsFailure::Kind::Timeout: return Kind::Timeout;
        case JsFailure::Kind::OutOfMemory: return Kind::OutOfMemory;
    }
    return Kind::Thrown;
}

// The record's text for a string value that does not come from a line of the writer: the text
// is written between double quotes as it stands, so what would end the string, escape or break
// its line is escaped, and the page gets the same string again.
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

// The script's lines as UTF-8, without their line ends.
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

// A writer's line around its holes: the line as the writer builds it, with the characters
// \x01, \x02, \x03 standing for the texts to be found, cut into its fixed pieces.
struct Layout {
    explicit Layout(std::string_view line) : pieces(1) {
        for (char c : line) {
            if (c >= '\x01' && c <= '\x03') {
                holes.push_back(c);
                pieces.emplace_back();
            } else {
                pieces.back() += c;
            }
        }
    }

    std::vector<std::string> pieces;  // one more than holes
    std::vector<int> holes;           // which text each hole stands for: 1, 2 or 3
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
    for (std::size_t at = last ? (rest.ends_with(next) ? rest.size() - next.size() : std::string_view::npos) : rest.find(next);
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
std::optional<std::vector<std::string_view>> MatchLayout(std::string_view line, const Layout& layout, const Accept& accept) {
    if (!line.starts_with(layout.pieces.front())) return std::nullopt;
    std::vector<std::string_view> texts(layout.holes.size());
    if (!MatchHoles(line.substr(layout.pieces.front().size()), layout, 0, texts, accept)) return std::nullopt;
    return texts;
}

// Reads the scripts into one record and its findings.
class Importer {
public:
    explicit Importer(std::chrono::milliseconds budget) : m_budget(budget) { m_result.record = TemplateRecord(); }

    void Const(std::optional<std::string> source) {
        m_constHeap = std::make_unique<JsHeap>(m_budget);
        if (source) {
            m_constSource = std::move(*source);
            const std::optional<JsFailure> failure = m_constHeap->Evaluate(m_constSource, kConstName);
            m_constRan = !failure;
            if (failure) Note(FailureKind(failure->kind), ScriptFile::Const, "", failure->message, "");
        }
        std::vector<Value> values;
        if (!m_constHeap->EvaluateValue(ConstReader(), "reader")) {
            ReaderResult result(m_constHeap->Context());
            while (!result.AtEnd()) values.push_back(result.NextValue());
        }
        values.resize(kSettingKeys.size());
        const std::vector<std::string_view> lines = SplitLines(m_constSource);
        for (std::size_t i = 0; i < kSettingKeys.size(); ++i) {
            const SettingKey& key = kSettingKeys[i];
            // The count is the number of actions BeActions gives; this one is only compared.
            if (key.name == "ZAV_Pet_Action_Count") {
                m_constCount = values[i];
                continue;
            }
            ReadSetting(key, values[i], lines);
        }
    }

    void Action(std::optional<std::string> source) {
        JsHeap heap(m_budget);
        // What the page has when zav_action.js runs, so that an action text may use a setting.
        if (m_constRan) heap.Evaluate(m_constSource, kConstName);
        heap.Evaluate(ActionPrelude(), "markers");
        if (!source) {
            ActionsUnread(Kind::Missing, "");
            return;
        }
        if (const std::optional<JsFailure> failure = heap.Evaluate(*source, kActionName)) {
            if (failure->kind == JsFailure::Kind::Syntax) return ActionsUnread(Kind::Syntax, failure->message);
            // Functions are defined before the first statement runs, so BeActions may still work.
            Note(FailureKind(failure->kind), ScriptFile::Action, "", failure->message, "");
        }
        if (const std::optional<JsFailure> failure = heap.EvaluateValue("ZavReadActions()", "reader")) {
            return ActionsUnread(FailureKind(failure->kind), failure->message);
        }
        ReaderResult described(heap.Context());
        const long long total = described.NextCount();
        const long long run = described.NextCount();
        described.TakeMarkers();
        const int count = static_cast<int>(std::min<long long>(run, kActionSlots));
        if (total > run) {
            const int missing = static_cast<int>(std::min<long long>(run + 1, std::numeric_limits<int>::max()));
            Note(Kind::Gap, ScriptFile::Action, "BeActions", std::to_string(total - run), IntegerToText(count), missing);
        }
        if (run > kActionSlots) {
            Note(Kind::TooMany, ScriptFile::Action, "BeActions", std::to_string(run), IntegerToText(count));
        }
        m_lines = SplitLines(*source);
        IndexActionLines();
        for (int n = 1; n <= count; ++n) ReadAction(heap, described, n);
        m_result.record.ZAV_Pet_Action_Count = static_cast<std::int16_t>(count);
        CheckCount();
    }

    ImportResult Take() { return std::move(m_result); }

    void Note(Kind kind, ScriptFile script, std::string name, std::string found, std::string used, int action = 0,
              std::string field = {}) {
        m_result.findings.push_back(
            ImportFinding{kind, script, std::move(name), action, std::move(field), std::move(found), std::move(used)});
    }

private:
    void ActionsUnread(Kind kind, std::string found) {
        Note(kind, ScriptFile::Action, "BeActions", std::move(found), IntegerToText(m_result.record.ZAV_Pet_Action_Count));
    }

    // Whether a text as it stands between double quotes in a script is the string value.
    bool StringMeans(JsHeap& heap, std::string_view text, const std::string& value) {
        // Without a backslash or a quote nothing in the text is read otherwise.
        if (text.find_first_of("\\\"") == std::string_view::npos) return text == value;
        return Evaluates(heap, "(\"" + std::string(text) + "\")", value, DUK_TYPE_STRING);
    }

    // Whether a text as it stands bare in a script is the number whose text is numberText.
    bool NumberMeans(JsHeap& heap, std::string_view text, const std::string& numberText) {
        if (text == numberText) return true;
        return Evaluates(heap, "(" + std::string(text) + ")", numberText, DUK_TYPE_NUMBER);
    }

    static bool Evaluates(JsHeap& heap, const std::string& expression, const std::string& expected, duk_int_t type) {
        if (heap.EvaluateValue(expression, "value")) return false;
        duk_context* ctx = heap.Context();
        bool same = false;
        if (duk_get_type(ctx, -1) == type) {
            duk_size_t size = 0;
            const char* text = duk_to_lstring(ctx, -1, &size);
            same = std::string_view(text, size) == expected;
        }
        duk_pop(ctx);
        return same;
    }

    void ReadSetting(const SettingKey& key, const Value& value, const std::vector<std::string_view>& lines) {
        const std::string name(key.name);
        if (key.type == FieldType::Text) {
            const bool bare = key.form == StoredForm::Bare;
            if (value.tag == 's') {
                record().*key.text = bare ? value.text : ConstText(key, value.text, lines);
            } else if (bare && value.tag == 'n') {
                record().*key.text = value.text;
            } else {
                Note(value.tag == 'u' ? Kind::Missing : Kind::WrongKind, ScriptFile::Const, name, FoundText(value),
                     record().*key.text);
            }
            return;
        }
        const std::optional<Kind> problem = IntegerProblem(value, FieldWidth(key));
        if (problem) {
            Note(*problem, ScriptFile::Const, name, FoundText(value), FieldText(record(), key));
            return;
        }
        SetIntegerFieldFromText(record(), key, value.text);
    }

    // The text of a quoted setting: from its line when the line is the writer's and gives value.
    std::string ConstText(const SettingKey& key, const std::string& value, const std::vector<std::string_view>& lines) {
        const Layout layout(ConstLineText(key, "\x01"));
        for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
            const auto texts = MatchLayout(*line, layout, [&](int, std::string_view text) {
                return StringMeans(*m_constHeap, text, value);
            });
            if (texts) return std::string(texts->front());
        }
        return QuotedText(value);
    }

    static std::optional<Kind> IntegerProblem(const Value& value, IntWidth width) {
        if (value.tag == 'u') return Kind::Missing;
        if (value.tag != 'n') return Kind::WrongKind;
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
        const long long low = width == IntWidth::Int16 ? std::numeric_limits<std::int16_t>::min() : std::numeric_limits<std::int32_t>::min();
        const long long high = width == IntWidth::Int16 ? std::numeric_limits<std::int16_t>::max() : std::numeric_limits<std::int32_t>::max();
        if (number < low || number > high) return Kind::OutOfRange;
        return std::nullopt;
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

    void ReadAction(JsHeap& heap, ReaderResult& described, int n) {
        ActionEntry& entry = record().ActionTable[static_cast<std::size_t>(n - 1)];
        entry = TemplateAction();
        const std::string name = "Action" + std::to_string(n);
        if (!described.NextFlag()) {
            const Value value = described.NextValue();
            for (int i = 0; i < 3; ++i) described.NextValue();
            Note(value.tag == 'u' ? Kind::Missing : Kind::WrongKind, ScriptFile::Action, name, FoundText(value), "", n);
            return;
        }
        const Value image = described.NextValue();
        const Value message = described.NextValue();
        const Value move = described.NextValue();
        const Value time = described.NextValue();

        // The writer's layout for these values, with holes for the texts to be taken from the line.
        ActionEntry layout;
        std::optional<int> marker = MarkerOf(message);
        const bool messageKind = marker && *marker >= kNoMessage && *marker <= kAnchorMsgAft;
        const bool messageText = message.tag == 's' && message.text != "0" && message.text != "1" && message.text != "2";
        const std::optional<int> moveMarker = MarkerOf(move);
        const bool moveOk = moveMarker && (*moveMarker == kNoMove || *moveMarker == kMove);
        const std::optional<int> timeMarker = MarkerOf(time);
        const bool timeDefault = timeMarker && *timeMarker == kDefaultTime;
        const bool timeNumber = time.tag == 'n';

        if (image.tag == 's') {
            entry.Image = QuotedText(image.text);
            layout.Image = "\x01";
        } else {
            FieldProblem(n, "Image", image, entry.Image);
        }
        if (messageKind) {
            entry.Message = std::to_string(*marker - kNoMessage);
            layout.Message = entry.Message;
        } else if (messageText) {
            entry.Message = QuotedText(message.text);
            layout.Message = "\x02";
        } else {
            FieldProblem(n, "Message", message, entry.Message);
        }
        if (moveOk) {
            entry.Move = *moveMarker == kNoMove ? "0" : "1";
        } else {
            FieldProblem(n, "Move", move, entry.Move);
        }
        layout.Move = entry.Move;
        if (timeDefault) {
            entry.Time.clear();
        } else if (timeNumber) {
            entry.Time = time.text;
            layout.Time = "\x03";
        } else {
            FieldProblem(n, "Time", time, entry.Time);
        }
        if (image.tag == 's' && (messageKind || messageText) && moveOk && (timeDefault || timeNumber)) {
            ActionEntry values = entry;
            values.Image = image.text;
            if (messageText) values.Message = message.text;
            TextsFromLine(heap, n, layout, values, entry);
        }
    }

    // Takes Image, Message and Time as they stand in the action's line when that line is the
    // writer's line for these values.
    // values: the strings and the number's text that the engine found.
    void TextsFromLine(JsHeap& heap, int n, const ActionEntry& layout, const ActionEntry& values, ActionEntry& entry) {
        const auto found = m_actionLines.find(n);
        if (found == m_actionLines.end()) return;
        const Layout pattern(ActionLineText(layout, n));
        for (auto at = found->second.rbegin(); at != found->second.rend(); ++at) {
            const auto texts = MatchLayout(m_lines[*at], pattern, [&](int hole, std::string_view text) {
                if (hole == 1) return StringMeans(heap, text, values.Image);
                if (hole == 2) return StringMeans(heap, text, values.Message);
                return NumberMeans(heap, text, values.Time);
            });
            if (!texts) continue;
            for (std::size_t i = 0; i < pattern.holes.size(); ++i) {
                const int hole = pattern.holes[i];
                std::string& target = hole == 1 ? entry.Image : hole == 2 ? entry.Message : entry.Time;
                target = std::string((*texts)[i]);
            }
            return;
        }
    }

    void FieldProblem(int n, const char* field, const Value& value, const std::string& used) {
        Note(value.tag == 'u' ? Kind::Missing : Kind::WrongKind, ScriptFile::Action, "Action" + std::to_string(n),
             FoundText(value), used, n, field);
    }

    // The count of zav_const.js is the page's too; tell when it is not the number of actions.
    void CheckCount() {
        const std::string count = IntegerToText(record().ZAV_Pet_Action_Count);
        const std::optional<Kind> problem = IntegerProblem(m_constCount, IntWidth::Int16);
        if (problem) {
            Note(*problem, ScriptFile::Const, "ZAV_Pet_Action_Count", FoundText(m_constCount), count);
        } else if (m_constCount.text != count) {
            Note(Kind::CountDiffers, ScriptFile::Const, "ZAV_Pet_Action_Count", m_constCount.text, count);
        }
    }

    static ActionEntry TemplateAction() {
        ActionEntry entry;
        for (const ActionKey& key : kActionKeys) entry.*key.member = std::string(key.templateValue);
        return entry;
    }

    SettingsRecord& record() { return m_result.record; }

    std::chrono::milliseconds m_budget;
    ImportResult m_result;
    std::unique_ptr<JsHeap> m_constHeap;
    std::string m_constSource;
    bool m_constRan = false;
    Value m_constCount;
    std::vector<std::string_view> m_lines;
    std::map<int, std::vector<std::size_t>> m_actionLines;
};

// The script's text as UTF-8; bytes that are not CP932 are a finding.
std::string DecodeScript(std::string_view bytes, ScriptFile script, Importer& importer) {
    bool hadInvalid = false;
    std::string text = DecodeCp932(bytes, &hadInvalid);
    if (hadInvalid) importer.Note(Kind::BadBytes, script, "", "", "");
    return text;
}

ImportResult Import(std::optional<std::string_view> constBytes, std::optional<std::string_view> actionBytes,
                    std::chrono::milliseconds budget) {
    Importer importer(budget);
    std::optional<std::string> constText;
    std::optional<std::string> actionText;
    if (constBytes) constText = DecodeScript(*constBytes, ScriptFile::Const, importer);
    if (actionBytes) actionText = DecodeScript(*actionBytes, ScriptFile::Action, importer);
    importer.Const(std::move(constText));
    importer.Action(std::move(actionText));
    return importer.Take();
}

std::optional<std::string> ReadScript(const std::string& path, ScriptFile script, std::vector<ImportFinding>& findings) {
    try {
        std::optional<std::string> bytes = ReadWholeFile(path);
        if (!bytes) findings.push_back({Kind::Unreadable, script, "", 0, "", "", ""});
        return bytes;
    } catch (const FileError& error) {
        findings.push_back({Kind::Unreadable, script, "", 0, "", error.Reason(), ""});
        return std::nullopt;
    }
}

}  // namespace

ImportResult ImportScripts(std::string_view constBytes, std::string_view actionBytes, std::chrono::milliseconds budget) {
    return Import(constBytes, actionBytes, budget);
}

ImportResult ImportScriptFiles() {
    std::vector<ImportFinding> findings;
    const std::optional<std::string> constBytes = ReadScript(ConstScriptPath(), ScriptFile::Const, findings);
    const std::optional<std::string> actionBytes = ReadScript(ActionScriptPath(), ScriptFile::Action, findings);
    ImportResult result = Import(constBytes ? std::optional<std::string_view>(*constBytes) : std::nullopt,
                                 actionBytes ? std::optional<std::string_view>(*actionBytes) : std::nullopt,
                                 std::chrono::milliseconds(2000));
    result.findings.insert(result.findings.begin(), findings.begin(), findings.end());
    return result;
}

ImportOffer OfferedImport() {
    if (!FileExists(ConstScriptPath()) || !FileExists(ActionScriptPath())) return ImportOffer::None;
    const std::optional<std::string> settings = ReadWholeFile(IniFilePath());
    if (!settings) return ImportOffer::NoSettingsFile;
    if (*settings != DefaultIniBytes()) return ImportOffer::None;
    // Scripts written from the template itself hold nothing the template file does not.
    const SettingsRecord firstRun = TemplateRecord();
    const bool templateScripts = ReadWholeFile(ConstScriptPath()) == BuildConstScript(firstRun) &&
                                 ReadWholeFile(ActionScriptPath()) == BuildActionScript(firstRun);
    return templateScripts ? ImportOffer::None : ImportOffer::TemplateOnly;
}
