/*
 * Runs the generated scripts, or reads single texts as string literals, in a child process and
 * turns the child's answer into a result. RunAsPage and ReadTextsAsPage are the parent's side:
 * each writes a request, hands it to RunScriptChild and has the outcome checked by a reader that
 * accepts nothing but the expected records. RunAsPageInProcess and ReadTextsInProcess are the
 * child's side. Answers refer to probes and texts by position alone, so the order in which a
 * request lists them has to be kept until its answer is read.
 */
#include "PageRun.h"

#include <limits>

#include "ActionScript.h"
#include "ChildMessage.h"
#include "ConstScript.h"
#include "Cp932.h"
#include "ImportAnswer.h"
#include "JsEngine.h"
#include "ScriptCheck.h"
#include "ScriptChild.h"

namespace {

using Kind = PageRunProblem::Kind;

// The most of the engine's message the answer carries.
constexpr std::size_t kMaxReason = 1024;

// Each kind is used by one writer and by the reader on the other side of the pipe, so a change to
// a message's records has to be made in both.
constexpr std::string_view kRequestKind = "zav-run-scripts 2";
constexpr std::string_view kAnswerKind = "zav-ran 2";
constexpr std::string_view kReadKind = "zav-read-texts 2";
constexpr std::string_view kReadAnswerKind = "zav-read 2";

// What each probe is about.
struct Probe {
    FieldPlace place;
    std::string text;
    std::string line;  // UTF-8
};

// The lines that carry a text that is not plain, each with that text alone: the settings'
// lines first, since a failing zav_const.js leaves the actions' names undefined.
std::vector<Probe> Probes(const SettingsRecord& record) {
    // A probe's index here is what the child reports back, so the list must not be reordered after
    // the request is written.
    std::vector<Probe> probes;
    for (const SettingKey& key : kSettingKeys) {
        if (key.type != FieldType::Text || !TextNeedsEngine(record.*key.text, key.form)) continue;
        probes.push_back({FieldPlace::Setting(key), record.*key.text, ConstLineText(key, record.*key.text)});
    }
    // n counts from 1 as the action lines do, while the table counts from 0: action 1 is element
    // 0. The second bound stops a count larger than the slots from reading past them.
    for (int n = 1; n <= record.ZAV_Pet_Action_Count && n <= kActionSlots; ++n) {
        const ActionEntry& entry = record.ActionTable[static_cast<std::size_t>(n - 1)];
        for (std::size_t k = 0; k < kActionKeys.size(); ++k) {
            const ActionKey& key = kActionKeys[k];
            const std::string& text = entry.*key.member;
            if (!IsWrittenAsText(FieldOf(key), text)) continue;
            if (!TextNeedsEngine(text, key.form == StoredForm::Bare ? StoredForm::Bare : StoredForm::Quoted)) continue;
            // Move is kept and the other texts stay empty, so a line that throws does so because
            // of this one text. An action with two such texts gives two probes.
            ActionEntry alone{{}, {}, entry.Move, {}};
            alone.*key.member = text;
            probes.push_back({FieldPlace::Action(n, static_cast<ActionField>(k)), text, ActionLineText(alone, n)});
        }
    }
    return probes;
}

PageRunProblem Only(PageRunProblem::Kind kind) { return {.kind = kind}; }

// The answer: one record "R" with the result, and for "throws" the probe's index or "-" and
// the engine's message.
std::string Answer(std::string_view result, std::optional<std::size_t> probe = {}, std::string_view message = {}) {
    MessageWriter out(kAnswerKind);
    out.Begin("R").Text(result);
    if (result == "throws") {
        if (probe) {
            out.Number(static_cast<long long>(*probe));
        } else {
            out.Text("-");
        }
        // Bounds the size of the answer whatever a script throws; the parent cuts again and does
        // not rely on this.
        out.Text(CutUtf8(message, kMaxReason));
    }
    out.Put();
    out.End();
    return out.Message();
}

// An empty string means that the engine failed in another way, so the caller goes on to look for
// the line that throws.
std::string FailureAnswer(const JsFailure& failure) {
    if (failure.kind == JsFailure::Kind::Timeout) return Answer("timeout");
    if (failure.kind == JsFailure::Kind::OutOfMemory) return Answer("memory");
    return {};
}

// The engine's string as UTF-8: a surrogate pair, which it gives as two three-byte forms, as
// its one character; a lone surrogate as U+FFFD, as a page's text shows it.
std::string ReadingText(std::string_view bytes) {
    // Tests for a three-byte form that starts with 0xED and has its second byte from low to high:
    // 0xA0 to 0xAF is the first half of a pair, 0xB0 to 0xBF the second. The length check comes
    // first, so asking at i + 3 near the end of the bytes is allowed.
    const auto surrogate = [&bytes](std::size_t i, unsigned char low, unsigned char high) {
        return i + 2 < bytes.size() && static_cast<unsigned char>(bytes[i]) == 0xED &&
               static_cast<unsigned char>(bytes[i + 1]) >= low && static_cast<unsigned char>(bytes[i + 1]) <= high;
    };
    // The low twelve bits of the form at i, to be asked only after surrogate has found one there;
    // the caller masks them down to the ten that count.
    const auto bits = [&bytes](std::size_t i) {
        return char32_t((static_cast<unsigned char>(bytes[i + 1]) & 0x3F) << 6 |
                        (static_cast<unsigned char>(bytes[i + 2]) & 0x3F));
    };
    std::string text;
    for (std::size_t i = 0; i < bytes.size();) {
        // The pair has to be tried before the lone half, which would match its first form too. For
        // example ED A0 BD ED B8 80 gives 0x3D and 0x200, and 0x10000 + (0x3D << 10) + 0x200 is
        // U+1F600.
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
    // The other bytes were copied unchecked, so validity is settled here, over the whole text.
    return SanitizeUtf8(text);
}

// A request's record "T": the steady clock's time of the start, and the deadline.
void PutTimes(MessageWriter& out, std::chrono::steady_clock::time_point start, std::chrono::milliseconds deadline) {
    out.Begin("T").Number(start.time_since_epoch().count()).Number(deadline.count()).Put();
}

// Takes the optional that Next returns, so a request without a first record fails here as well. A
// deadline below 0 or above 3,600,000 ms, one hour, makes the request unreadable. start and
// deadline are set only when both fields read.
bool ReadTimes(const std::optional<MessageRecord>& record, std::chrono::steady_clock::time_point& start,
               std::chrono::milliseconds& deadline) {
    if (!record || record->tag != "T" || record->fields.size() != 2) return false;
    const auto begin = record->Number(0, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max());
    const auto length = record->Number(1, 0, 3'600'000);
    if (!begin || !length) return false;
    start = std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(*begin));
    deadline = std::chrono::milliseconds(*length);
    return true;
}

// The rest of a request: its records "L" of one text each, to the request's end.
bool ReadLiterals(MessageReader& in, std::vector<std::string>& literals) {
    while (std::optional<MessageRecord> literal = in.Next()) {
        if (literal->tag != "L" || literal->fields.size() != 1) return false;
        literals.push_back(std::move(literal->fields[0]));
    }
    // Running out of records does not show that the request came whole, so Complete decides. On
    // false, literals may already hold some of the texts.
    return in.Complete();
}

// In the child: when the engine stops for a request asked at start, nine tenths into its
// deadline; the last tenth is the answer's.
JsHeap::Clock::time_point EngineEnd(std::chrono::steady_clock::time_point start, std::chrono::milliseconds deadline) {
    // The cast to the clock's own ticks comes before the division, so that a short deadline is not
    // rounded to whole milliseconds. A deadline of 10 s stops the engine 9 s after start.
    return ChildClockStart(start) + std::chrono::duration_cast<JsHeap::Clock::duration>(deadline) * 9 / 10;
}

}  // namespace

std::optional<std::vector<std::optional<std::string>>> ReadTextsAsPage(const std::vector<std::string>& texts,
                                                                       std::chrono::milliseconds deadline) {
    std::vector<std::optional<std::string>> readings(texts.size());
    // Maps the child's answers back: if the second of three texts cannot be encoded, asked is {0,
    // 2}, and the child's second reading goes to readings[2].
    std::vector<std::size_t> asked;  // the texts the child reads, by index
    MessageWriter request(kReadKind);
    // The time is taken before the texts are encoded, so that work counts against the engine's
    // share of the deadline.
    PutTimes(request, std::chrono::steady_clock::now(), deadline);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::optional<std::string> bytes = TryEncodeCp932(texts[i]);
        if (!bytes) continue;
        asked.push_back(i);
        request.Begin("L").Text(DecodeCp932(*bytes)).Put();
    }
    // With nothing to ask, every reading is already nullopt and no child is started.
    if (asked.empty()) return readings;
    request.End();

    const auto read = ReadTextReadings(RunScriptChild(request.Message(), deadline), asked.size());
    if (!read) return std::nullopt;
    for (std::size_t k = 0; k < asked.size(); ++k) readings[asked[k]] = (*read)[k];
    return readings;
}

std::optional<std::vector<std::optional<std::string>>> ReadTextReadings(const ChildOutcome& outcome,
                                                                        std::size_t count) {
    if (outcome.end != ChildOutcome::End::Exited || outcome.exitCode != 0) return std::nullopt;
    MessageReader answer(outcome.output, kReadAnswerKind);
    std::vector<std::optional<std::string>> readings(count);
    for (std::optional<std::string>& target : readings) {
        const std::optional<MessageRecord> reading = answer.Next();
        if (!reading) return std::nullopt;
        // The target stays nullopt, which tells the caller that this literal does not parse, while
        // the other readings still count.
        if (reading->tag == "-" && reading->fields.empty()) continue;
        if (reading->tag != "+" || reading->fields.size() != 1) return std::nullopt;
        target = ReadingText(reading->fields[0]);
    }
    // Exactly count records must come: one too many is refused like one too few, since positions
    // would no longer match the texts.
    if (answer.Next() || !answer.Complete()) return std::nullopt;
    return readings;
}

std::optional<TextReadRequest> ReadTextReadRequest(std::string_view text) {
    MessageReader in(text, kReadKind);
    TextReadRequest request;
    if (!ReadTimes(in.Next(), request.start, request.deadline)) return std::nullopt;
    if (!ReadLiterals(in, request.literals)) return std::nullopt;
    return request;
}

std::string ReadTextsInProcess(const TextReadRequest& request) {
    JsHeap heap(EngineEnd(request.start, request.deadline));
    MessageWriter answer(kReadAnswerKind);
    // The line break before the closing bracket ends a // comment that a text may open after
    // closing its quote; without it the bracket would be part of the comment.
    for (const std::string& literal : request.literals) {
        // The literal alone in a list, as the line holds it between its quotes.
        const JsList list = heap.EvaluateList("[\"" + literal + "\"\n]", 0, "text");
        // One string is the only accepted result. A text such as a","b closes its quote and makes
        // two elements, so it is answered with "-".
        const auto* values = std::get_if<std::vector<JsValue>>(&list);
        if (!values || values->size() != 1 || values->front().type != JsValue::Type::String) {
            answer.Begin("-").Put();
            continue;
        }
        answer.Begin("+").Text(values->front().text).Put();
    }
    answer.End();
    return answer.Message();
}

std::optional<PageRunProblem> RunAsPage(const SettingsRecord& record, std::string_view constBytes,
                                        std::string_view actionBytes, std::chrono::milliseconds deadline) {
    const std::vector<Probe> probes = Probes(record);
    if (probes.empty()) return std::nullopt;
    PageRunRequest request{std::string(constBytes), std::string(actionBytes), {}, std::chrono::steady_clock::now(),
                           deadline};
    for (const Probe& probe : probes) request.probes.push_back(probe.line);

    // The number of probes goes along so that the reader can refuse an index outside the list; the
    // lookup below relies on that.
    const PageRunAnswer answer = ReadPageRunAnswer(RunScriptChild(WritePageRunRequest(request), deadline), probes.size());
    std::optional<PageRunProblem> problem = answer.problem;
    // When the scripts throw but no line does so alone, place and text keep their defaults and
    // only the reason is given.
    if (problem && answer.probe) {
        const Probe& probe = probes[*answer.probe];
        problem->place = probe.place;
        problem->text = probe.text;
    }
    return problem;
}

PageRunAnswer ReadPageRunAnswer(const ChildOutcome& outcome, std::size_t probes) {
    if (outcome.end == ChildOutcome::End::TimedOut) return {Only(Kind::TimedOut), std::nullopt};
    // The exit code for lack of memory has to be tested before the check below, which takes every
    // code other than 0 for a crash.
    if (outcome.end == ChildOutcome::End::OverMemory ||
        (outcome.end == ChildOutcome::End::Exited && outcome.exitCode == kOutOfMemoryExit)) {
        return {Only(Kind::OutOfMemory), std::nullopt};
    }
    const PageRunAnswer crashed{Only(Kind::Crashed), std::nullopt};
    if (outcome.end != ChildOutcome::End::Exited || outcome.exitCode != 0) return crashed;
    MessageReader in(outcome.output, kAnswerKind);
    const std::optional<MessageRecord> result = in.Next();
    // The answer is exactly one record "R"; a second one, or a message that is not complete,
    // counts as a crash.
    if (!result || result->tag != "R" || result->fields.empty() || in.Next() || !in.Complete()) return crashed;
    const std::vector<std::string>& f = result->fields;
    if (f.size() == 1 && f[0] == "ok") return {};
    if (f.size() == 1 && f[0] == "timeout") return {Only(Kind::TimedOut), std::nullopt};
    if (f.size() == 1 && f[0] == "memory") return {Only(Kind::OutOfMemory), std::nullopt};
    if (f.size() != 3 || f[0] != "throws") return crashed;
    PageRunAnswer answer{Only(Kind::Throws), std::nullopt};
    answer.problem->reason = SanitizeUtf8(CutUtf8(f[2], kMaxReason));
    if (f[1] != "-") {
        // With no probes the upper bound is -1, so any index is refused and the answer counts as a
        // crash.
        const std::optional<long long> i = result->Number(1, 0, static_cast<long long>(probes) - 1);
        if (!i) return crashed;
        answer.probe = static_cast<std::size_t>(*i);
    }
    return answer;
}

// The order is T, C, A, then one L per probe, and ReadPageRunRequest takes the records in just
// that order. The scripts travel as CP932 bytes, which the child decodes, the probes as UTF-8.
std::string WritePageRunRequest(const PageRunRequest& request) {
    MessageWriter out(kRequestKind);
    PutTimes(out, request.start, request.deadline);
    out.Begin("C").Text(request.constBytes).Put();
    out.Begin("A").Text(request.actionBytes).Put();
    for (const std::string& probe : request.probes) out.Begin("L").Text(probe).Put();
    out.End();
    return out.Message();
}

std::optional<PageRunRequest> ReadPageRunRequest(std::string_view text) {
    MessageReader in(text, kRequestKind);
    PageRunRequest request;
    if (!ReadTimes(in.Next(), request.start, request.deadline)) return std::nullopt;
    const std::optional<MessageRecord> constScript = in.Next();
    const std::optional<MessageRecord> actionScript = constScript ? in.Next() : std::nullopt;
    if (!actionScript || constScript->tag != "C" || constScript->fields.size() != 1 || actionScript->tag != "A" ||
        actionScript->fields.size() != 1) {
        return std::nullopt;
    }
    request.constBytes = constScript->fields[0];
    request.actionBytes = actionScript->fields[0];
    if (!ReadLiterals(in, request.probes)) return std::nullopt;
    return request;
}

std::string RunAsPageInProcess(const PageRunRequest& request) {
    // The child ends right after its answer, so the heap is never torn down: the teardown runs
    // the scripts' finalizers, with no time of their own.
    JsHeap& heap = *new JsHeap(EngineEnd(request.start, request.deadline));
    // All runs share one heap, so zav_action.js finds the names that zav_const.js defined. The
    // first failure skips the later steps.
    std::optional<JsFailure> failure = heap.Evaluate(DecodeCp932(request.constBytes), "zav_const.js");
    if (!failure) failure = heap.Evaluate(DecodeCp932(request.actionBytes), "zav_action.js");
    if (!failure) failure = heap.Evaluate("new BeActions();", "page");
    if (!failure) return Answer("ok");
    if (std::string answer = FailureAnswer(*failure); !answer.empty()) return answer;
    // Each text alone, in its line, with `this` a fresh object: the first that throws.
    for (std::size_t i = 0; i < request.probes.size(); ++i) {
        // Runs in the heap the failed scripts left, so the names they had defined by then are
        // still there. The line break after the probe keeps a // comment in it from hiding the
        // closing brace.
        const std::optional<JsFailure> probe =
            heap.Evaluate("(function () {\n" + request.probes[i] + "\n}).call({});", "line");
        if (!probe) continue;
        if (std::string answer = FailureAnswer(*probe); !answer.empty()) return answer;
        return Answer("throws", i, probe->message);
    }
    // No line throws by itself, so the message is that of the failed script and "-" stands in
    // place of an index.
    return Answer("throws", std::nullopt, failure->message);
}
