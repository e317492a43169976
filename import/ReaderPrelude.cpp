#include "ReaderPrelude.h"

#include "Cp932.h"
#include "ImportAnswer.h"
#include "SettingsRecord.h"

namespace {

// The reader of `new BeActions()`. Whatever the scripts defined (a getter, a constructor, a
// replaced built-in) runs inside it and within the deadline; the reader calls no built-in
// through a property the scripts could have replaced, and its list is an array without a
// prototype, so that no setter or getter the scripts put on a prototype can take an element. Its list: the number of ActionN
// properties, the length of the run 1..n, the six markers, then for each action up to the
// slots whether it is an object and its Image, Message, Move and Time (or the value itself).
constexpr std::size_t kListHead = 2 + kMarkerNames.size();

// Nothing longer is kept of a listed string, so that a huge one costs no more from the engine
// on: one byte more than the answer carries, so that a longer one is still seen to be too long.
constexpr std::size_t kListedText = kAnswerTextBytes + 1;

std::string ActionPrelude() {
    std::string js;
    std::string markers;
    for (std::string_view name : kMarkerNames) {
        js += "var " + std::string(name) + " = {};\n";
        markers += ", " + std::string(name);
    }
    js +=
        "var ZavReadActions = (function (global, ownNames, setPrototype, call, hasOwn, substring, charAt, toInteger, "
        "markers, slots) {\n";
    js += R"js(    var own = call.bind(hasOwn), sub = call.bind(substring), at = call.bind(charAt);
    return function () {
        var all = new global.BeActions(), out = setPrototype([], null), n = 0, run, k, a, i, total;
        function put(v) { out[n++] = v; }
        put(0); put(0);
        for (i = 0; i < markers.length; i++) put(markers[i]);
        for (run = 0; own(all, k = "Action" + (run + 1)); run++) {
            if (run >= slots) continue;
            a = all[k];
            // Written in place: a call per value would cost as much as the reading itself.
            if (a === null || (typeof a !== "object" && typeof a !== "function")) {
                out[n] = false; out[n + 1] = a; out[n + 2] = undefined; out[n + 3] = undefined; out[n + 4] = undefined;
            } else {
                out[n] = true; out[n + 1] = a.Image; out[n + 2] = a.Message; out[n + 3] = a.Move; out[n + 4] = a.Time;
            }
            n += 5;
        }
        // Names from "Action" up to "Actioo" are those that begin with "Action"; only when
        // there are more of them than the run do they need a closer look.
        var keys = ownNames(all), prefixed = 0;
        for (i = 0; i < keys.length; i++) if (keys[i] >= "Action" && keys[i] < "Actioo") prefixed++;
        total = 0;
        if (prefixed === run) {
            total = run;
        } else {
            for (i = 0; i < keys.length; i++) {
                k = keys[i];
                if (sub(k, 0, 6) !== "Action") continue;
                // The number as the writer writes it: a digit 1-9 first, digits only.
                var digits = sub(k, 6);
                if (at(digits, 0) >= "1" && at(digits, 0) <= "9" && "" + toInteger(digits, 10) === digits) total++;
            }
        }
        out[0] = total;
        out[1] = run;
        return out;
    };
})(this, Object.getOwnPropertyNames, Object.setPrototypeOf, Function.prototype.call, Object.prototype.hasOwnProperty,
   String.prototype.substring, String.prototype.charAt, parseInt, [)js";
    js += markers.substr(2) + "], " + std::to_string(kActionSlots) + ");\n";
    // One action line on its own: run with a fresh object as `this`, and BeAction the page's or,
    // where the page has none, the writer's.
    js += R"js(var ZavReadLine = (function (global, setPrototype, markers) {
    function WriterBeAction(_image, _message, _move, _time) {
        this.Image = _image; this.Message = _message; this.Move = _move; this.Time = _time;
    }
    return function (n, body) {
        var self = {}, out = setPrototype([], null), at = 0, a, i;
        function put(v) { out[at++] = v; }
        body.call(self, typeof global.BeAction === "function" ? global.BeAction : WriterBeAction);
        put(1); put(1);
        for (i = 0; i < markers.length; i++) put(markers[i]);
        a = self["Action" + n];
        if (a === null || (typeof a !== "object" && typeof a !== "function")) {
            put(false); put(a); put(undefined); put(undefined); put(undefined);
        } else {
            put(true); put(a.Image); put(a.Message); put(a.Move); put(a.Time);
        }
        return out;
    };
})(this, Object.setPrototypeOf, [)js";
    js += markers.substr(2) + "]);\n";
    // Neither assigned nor declared again by the page's scripts.
    js += "Object.defineProperty(this, \"ZavReadActions\", {writable: false, configurable: false});\n";
    js += "Object.defineProperty(this, \"ZavReadLine\", {writable: false, configurable: false});\n";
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

// A listed value, its text moved out of js; `markers` tells whether elements 2..7 are the markers.
Value ValueOf(JsValue& js, bool markers) {
    using T = JsValue::Type;
    switch (js.type) {
        case T::Undefined: return {};
        case T::String:
            js.text.resize(CutUtf8(js.text, kListedText).size());
            return {Value::Tag::String, std::move(js.text)};
        case T::Number: return {Value::Tag::Number, std::move(js.text)};
        case T::Null: return {Value::Tag::Other, "null"};
        case T::Boolean: return {Value::Tag::Other, js.text};
        case T::Symbol: return {Value::Tag::Other, "symbol"};
        case T::Object:
        case T::Function:
            if (markers && js.same >= 2 && js.same < static_cast<int>(kListHead)) {
                return {Value::Tag::Marker, {}, js.same - 2};
            }
            return {Value::Tag::Other, js.type == T::Function ? "function" : "object"};
    }
    return {};
}

// A whole number of actions (0 for anything else).
long long CountOf(const JsValue& js) {
    if (js.type != JsValue::Type::Number) return 0;
    long long value = 0;
    for (char c : js.text) {
        if (c < '0' || c > '9' || value > 1'000'000'000'000LL) return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::optional<Marker> Value::AsMarker() const {
    if (tag != Tag::Marker || marker < 0 || marker >= static_cast<int>(kMarkerNames.size())) return std::nullopt;
    return static_cast<Marker>(marker);
}

std::string FoundText(const Value& value) {
    switch (value.tag) {
        case Value::Tag::String: return "\"" + value.text + "\"";
        case Value::Tag::Marker: {
            const std::optional<Marker> marker = value.AsMarker();
            return marker ? std::string(kMarkerNames[static_cast<std::size_t>(*marker)]) : std::string();
        }
        case Value::Tag::Undefined: return {};
        default: return value.text;
    }
}

std::variant<std::vector<Value>, JsFailure> ReadConstValues(JsHeap& heap) {
    JsList list = heap.EvaluateList(ConstReader(), 0, "reader", kListedText);
    if (auto* failure = std::get_if<JsFailure>(&list)) return std::move(*failure);
    std::vector<Value> values;
    for (JsValue& element : std::get<std::vector<JsValue>>(list)) values.push_back(ValueOf(element, false));
    values.resize(kSettingKeys.size());
    return values;
}

void DefineActionReader(JsHeap& heap) { heap.Evaluate(ActionPrelude(), "markers"); }

namespace {

std::variant<ActionList, JsFailure> ActionListOf(JsHeap& heap, std::string_view source) {
    JsList list = heap.EvaluateList(source, kListHead, "reader", kListedText);
    if (auto* failure = std::get_if<JsFailure>(&list)) return std::move(*failure);
    auto& elements = std::get<std::vector<JsValue>>(list);
    ActionList result;
    if (elements.size() < kListHead) return result;
    result.total = CountOf(elements[0]);
    result.run = CountOf(elements[1]);
    for (std::size_t at = kListHead; at + 5 <= elements.size(); at += 5) {
        ActionValues action;
        action.object = elements[at].type == JsValue::Type::Boolean && elements[at].text == "true";
        if (action.object) {
            action.image = ValueOf(elements[at + 1], true);
            action.message = ValueOf(elements[at + 2], true);
            action.move = ValueOf(elements[at + 3], true);
            action.time = ValueOf(elements[at + 4], true);
        } else {
            action.self = ValueOf(elements[at + 1], true);
        }
        result.actions.push_back(std::move(action));
    }
    return result;
}

}  // namespace

std::variant<ActionList, JsFailure> ReadActionValues(JsHeap& heap) { return ActionListOf(heap, "ZavReadActions()"); }

std::variant<ActionValues, JsFailure> ReadActionLine(JsHeap& heap, int n, std::string_view line) {
    std::string source = "ZavReadLine(" + std::to_string(n) + ", function (BeAction) {\n";
    source += line;
    source += "\n});";
    std::variant<ActionList, JsFailure> read = ActionListOf(heap, source);
    if (auto* failure = std::get_if<JsFailure>(&read)) return std::move(*failure);
    ActionList& list = std::get<ActionList>(read);
    if (list.actions.empty()) return ActionValues{};
    return std::move(list.actions.front());
}

std::optional<Value> ValueOfExpression(JsHeap& heap, std::string_view expression) {
    JsList list = heap.EvaluateList("[(" + std::string(expression) + ")]", 0, "value", kListedText);
    auto* elements = std::get_if<std::vector<JsValue>>(&list);
    if (!elements || elements->size() != 1) return std::nullopt;
    return ValueOf(elements->front(), false);
}
