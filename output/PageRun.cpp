#include "PageRun.h"

#include <charconv>

#include "ActionScript.h"
#include "ConstScript.h"
#include "Cp932.h"
#include "ImportAnswer.h"
#include "JsEngine.h"
#include "ScriptCheck.h"
#include "ScriptChild.h"

namespace {

using Kind = PageRunProblem::Kind;

constexpr std::string_view kRequestHeader = "zav-run-scripts 1";
constexpr std::string_view kAnswerHeader = "zav-ran 1";
constexpr std::string_view kReadHeader = "zav-read-texts 1";
constexpr std::string_view kReadAnswerHeader = "zav-read 1";

// What each probe is about.
struct Probe {
    const SettingKey* key = nullptr;
    int action = 0;
    std::optional<ActionField> field;
    std::string text;
    std::string line;  // UTF-8
};

// The lines that carry a text that is not plain, each with that text alone: the settings'
// lines first, since a failing zav_const.js leaves the actions' names undefined.
std::vector<Probe> Probes(const SettingsRecord& record) {
    std::vector<Probe> probes;
    for (const SettingKey& key : kSettingKeys) {
        if (key.type != FieldType::Text || !TextNeedsEngine(record.*key.text, key.form)) continue;
        probes.push_back({&key, 0, std::nullopt, record.*key.text, ConstLineText(key, record.*key.text)});
    }
    for (int n = 1; n <= record.ZAV_Pet_Action_Count && n <= kActionSlots; ++n) {
        const ActionEntry& entry = record.ActionTable[static_cast<std::size_t>(n - 1)];
        for (std::size_t k = 0; k < kActionKeys.size(); ++k) {
            const ActionKey& key = kActionKeys[k];
            const std::string& text = entry.*key.member;
            if (key.member == &ActionEntry::Move) continue;  // written as a code
            if (key.member == &ActionEntry::Time && text.empty()) continue;
            if (key.member == &ActionEntry::Message && (text == "0" || text == "1" || text == "2")) continue;
            if (!TextNeedsEngine(text, key.form == StoredForm::Bare ? StoredForm::Bare : StoredForm::Quoted)) continue;
            ActionEntry alone{{}, {}, entry.Move, {}};
            alone.*key.member = text;
            probes.push_back({nullptr, n, static_cast<ActionField>(k), text, ActionLineText(alone, n)});
        }
    }
    return probes;
}

std::optional<long long> Number(std::string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The next line of text (without its LF), or nullopt at the end.
std::optional<std::string_view> NextLine(std::string_view& text) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    return line;
}

// A length line, then that many bytes.
std::optional<std::string> Counted(std::string_view& text) {
    const std::optional<std::string_view> line = NextLine(text);
    const std::optional<long long> size = line ? Number(*line) : std::nullopt;
    if (!size || *size < 0 || static_cast<std::size_t>(*size) > text.size()) return std::nullopt;
    std::string bytes(text.substr(0, static_cast<std::size_t>(*size)));
    text.remove_prefix(static_cast<std::size_t>(*size));
    return bytes;
}

void AddCounted(std::string& out, std::string_view bytes) {
    out += std::to_string(bytes.size()) + '\n';
    out += bytes;
}

PageRunProblem Only(PageRunProblem::Kind kind) { return {kind, nullptr, 0, std::nullopt, {}, {}}; }

// The engine's message on one line of the answer.
std::string OneLine(std::string message) {
    for (char& c : message) {
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    return message;
}

std::string Answer(std::string_view result) { return std::string(kAnswerHeader) + '\n' + std::string(result) + '\n'; }

std::string FailureAnswer(const JsFailure& failure) {
    if (failure.kind == JsFailure::Kind::Timeout) return Answer("timeout");
    if (failure.kind == JsFailure::Kind::OutOfMemory) return Answer("memory");
    return {};
}

// The engine's string as UTF-8: a surrogate pair, which it gives as two three-byte forms, as
// its one character; a lone surrogate as U+FFFD, as a page's text shows it.
std::string ReadingText(std::string_view bytes) {
    const auto surrogate = [&bytes](std::size_t i, unsigned char low, unsigned char high) {
        return i + 2 < bytes.size() && static_cast<unsigned char>(bytes[i]) == 0xED &&
               static_cast<unsigned char>(bytes[i + 1]) >= low && static_cast<unsigned char>(bytes[i + 1]) <= high;
    };
    const auto bits = [&bytes](std::size_t i) {
        return char32_t((static_cast<unsigned char>(bytes[i + 1]) & 0x3F) << 6 |
                        (static_cast<unsigned char>(bytes[i + 2]) & 0x3F));
    };
    std::string text;
    for (std::size_t i = 0; i < bytes.size();) {
        if (surrogate(i, 0xA0, 0xAF) && surrogate(i + 3, 0xB0, 0xBF)) {
            AppendUtf8(text, 0x10000 + (((bits(i) & 0x3FF) << 10) | (bits(i + 3) & 0x3FF)));
            i += 6;
        } else if (surrogate(i, 0xA0, 0xBF)) {
            AppendUtf8(text, 0xFFFD);
            i += 3;
        } else {
            text += bytes[i++];
        }
    }
    return SanitizeUtf8(text);
}

// The request's first two lines: its header, then its start and deadline.
std::string RequestHead(std::string_view header, std::chrono::milliseconds deadline) {
    return std::string(header) + '\n' + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
           ' ' + std::to_string(deadline.count()) + '\n';
}

// The start and the deadline of a request's second line.
bool ReadTimes(std::string_view& text, std::chrono::steady_clock::time_point& start,
               std::chrono::milliseconds& deadline) {
    const std::optional<std::string_view> times = NextLine(text);
    if (!times) return false;
    const std::size_t space = times->find(' ');
    const std::optional<long long> begin =
        space == std::string_view::npos ? std::nullopt : Number(times->substr(0, space));
    const std::optional<long long> length =
        space == std::string_view::npos ? std::nullopt : Number(times->substr(space + 1));
    if (!begin || !length || *length < 0) return false;
    start = std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(*begin));
    deadline = std::chrono::milliseconds(*length);
    return true;
}

}  // namespace

std::optional<std::vector<std::optional<std::string>>> ReadTextsAsPage(const std::vector<std::string>& texts,
                                                                       std::chrono::milliseconds deadline) {
    std::vector<std::optional<std::string>> readings(texts.size());
    std::vector<std::size_t> asked;  // the texts the child reads, by index
    std::string request = RequestHead(kReadHeader, deadline);
    std::string literals;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::optional<std::string> bytes = TryEncodeCp932(texts[i]);
        if (!bytes) continue;
        asked.push_back(i);
        AddCounted(literals, DecodeCp932(*bytes));
    }
    if (asked.empty()) return readings;
    request += std::to_string(asked.size()) + '\n' + literals;

    const ChildOutcome outcome = RunScriptChild(request, deadline);
    if (outcome.end != ChildOutcome::End::Exited || outcome.exitCode != 0) return std::nullopt;
    std::string_view answer = outcome.output;
    if (NextLine(answer) != kReadAnswerHeader) return std::nullopt;
    for (const std::size_t i : asked) {
        const std::optional<std::string_view> mark = NextLine(answer);
        if (mark == "-") continue;
        if (mark != "+") return std::nullopt;
        std::optional<std::string> reading = Counted(answer);
        if (!reading) return std::nullopt;
        readings[i] = ReadingText(*reading);
    }
    if (!answer.empty()) return std::nullopt;
    return readings;
}

std::optional<TextReadRequest> ReadTextReadRequest(std::string_view text) {
    if (NextLine(text) != kReadHeader) return std::nullopt;
    TextReadRequest request;
    if (!ReadTimes(text, request.start, request.deadline)) return std::nullopt;
    const std::optional<std::string_view> countLine = NextLine(text);
    const std::optional<long long> count = countLine ? Number(*countLine) : std::nullopt;
    if (!count || *count < 0 || *count > 100000) return std::nullopt;
    for (long long i = 0; i < *count; ++i) {
        std::optional<std::string> literal = Counted(text);
        if (!literal) return std::nullopt;
        request.literals.push_back(std::move(*literal));
    }
    return request;
}

std::string ReadTextsInProcess(const TextReadRequest& request) {
    JsHeap heap(request.start + std::chrono::duration_cast<JsHeap::Clock::duration>(request.deadline) * 9 / 10);
    std::string answer = std::string(kReadAnswerHeader) + '\n';
    for (const std::string& literal : request.literals) {
        // The literal alone in a list, as the line holds it between its quotes.
        const JsList list = heap.EvaluateList("[\"" + literal + "\"\n]", 0, "text");
        const auto* values = std::get_if<std::vector<JsValue>>(&list);
        if (!values || values->size() != 1 || values->front().type != JsValue::Type::String) {
            answer += "-\n";
            continue;
        }
        answer += "+\n";
        AddCounted(answer, values->front().text);
    }
    return answer;
}

std::optional<PageRunProblem> RunAsPage(const SettingsRecord& record, std::string_view constBytes,
                                        std::string_view actionBytes, std::chrono::milliseconds deadline) {
    const std::vector<Probe> probes = Probes(record);
    if (probes.empty()) return std::nullopt;
    std::string request = RequestHead(kRequestHeader, deadline);
    AddCounted(request, constBytes);
    AddCounted(request, actionBytes);
    request += std::to_string(probes.size()) + '\n';
    for (const Probe& probe : probes) AddCounted(request, probe.line);

    const ChildOutcome outcome = RunScriptChild(request, deadline);
    if (outcome.end == ChildOutcome::End::TimedOut) return Only(Kind::TimedOut);
    if (outcome.end == ChildOutcome::End::Exited && outcome.exitCode == kOutOfMemoryExit)
        return Only(Kind::OutOfMemory);
    std::string_view answer = outcome.output;
    const std::optional<std::string_view> header = NextLine(answer);
    const std::optional<std::string_view> result = NextLine(answer);
    if (outcome.end != ChildOutcome::End::Exited || outcome.exitCode != 0 || header != kAnswerHeader || !result ||
        !answer.empty()) {
        return Only(Kind::Crashed);
    }
    if (*result == "ok") return std::nullopt;
    if (*result == "timeout") return Only(Kind::TimedOut);
    if (*result == "memory") return Only(Kind::OutOfMemory);
    // "throws", a tab, the probe's index or "-", a tab, the engine's message.
    const std::size_t first = result->find('\t');
    const std::size_t second = first == std::string_view::npos ? first : result->find('\t', first + 1);
    if (result->substr(0, first) != "throws" || second == std::string_view::npos) return Only(Kind::Crashed);
    PageRunProblem problem = Only(Kind::Throws);
    problem.reason = SanitizeUtf8(CutUtf8(result->substr(second + 1), 1024));
    const std::string_view index = result->substr(first + 1, second - first - 1);
    if (index != "-") {
        const std::optional<long long> i = Number(index);
        if (!i || *i < 0 || static_cast<std::size_t>(*i) >= probes.size()) return Only(Kind::Crashed);
        const Probe& probe = probes[static_cast<std::size_t>(*i)];
        problem.key = probe.key;
        problem.action = probe.action;
        problem.field = probe.field;
        problem.text = probe.text;
    }
    return problem;
}

std::optional<PageRunRequest> ReadPageRunRequest(std::string_view text) {
    if (NextLine(text) != kRequestHeader) return std::nullopt;
    PageRunRequest request;
    if (!ReadTimes(text, request.start, request.deadline)) return std::nullopt;
    std::optional<std::string> constBytes = Counted(text);
    std::optional<std::string> actionBytes = constBytes ? Counted(text) : std::nullopt;
    const std::optional<std::string_view> countLine = actionBytes ? NextLine(text) : std::nullopt;
    const std::optional<long long> count = countLine ? Number(*countLine) : std::nullopt;
    if (!count || *count < 0 || *count > 100000) return std::nullopt;
    request.constBytes = std::move(*constBytes);
    request.actionBytes = std::move(*actionBytes);
    for (long long i = 0; i < *count; ++i) {
        std::optional<std::string> probe = Counted(text);
        if (!probe) return std::nullopt;
        request.probes.push_back(std::move(*probe));
    }
    return request;
}

std::string RunAsPageInProcess(const PageRunRequest& request) {
    // The answer's time is a tenth of the deadline.
    JsHeap heap(request.start + std::chrono::duration_cast<JsHeap::Clock::duration>(request.deadline) * 9 / 10);
    std::optional<JsFailure> failure = heap.Evaluate(DecodeCp932(request.constBytes), "zav_const.js");
    if (!failure) failure = heap.Evaluate(DecodeCp932(request.actionBytes), "zav_action.js");
    if (!failure) failure = heap.Evaluate("new BeActions();", "page");
    if (!failure) return Answer("ok");
    if (std::string answer = FailureAnswer(*failure); !answer.empty()) return answer;
    // Each text alone, in its line, with `this` a fresh object: the first that throws.
    for (std::size_t i = 0; i < request.probes.size(); ++i) {
        const std::optional<JsFailure> probe =
            heap.Evaluate("(function () {\n" + request.probes[i] + "\n}).call({});", "line");
        if (!probe) continue;
        if (std::string answer = FailureAnswer(*probe); !answer.empty()) return answer;
        return Answer("throws\t" + std::to_string(i) + '\t' + OneLine(probe->message));
    }
    return Answer("throws\t-\t" + OneLine(failure->message));
}
