// The output's run of what it writes, as the page runs it: zav_const.js, then zav_action.js,
// then `new BeActions()`, in one heap of the script child (ScriptChild.h) under its limits.
// Only where a text can change what the scripts do (TextNeedsEngine): a plain output starts no
// child. A script that throws when run is the user's question (a page may define a name the
// scripts use); one that does not end, or takes all memory, is a refusal.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ScriptChild.h"
#include "SettingsRecord.h"

struct PageRunProblem {
    enum class Kind {
        Throws,       // running the scripts throws; key or action and field name the text when one does
        TimedOut,     // they run past the deadline
        OutOfMemory,  // they take more memory than the child may have
        Crashed       // the child ended abnormally or its answer does not read
    };
    Kind kind;
    // Throws: the setting whose line throws by itself, or the action and its field that does.
    FieldPlace place{};
    std::string text{};    // the text of that setting or field
    std::string reason{};  // Throws: the engine's message

    bool operator==(const PageRunProblem&) const = default;
};

// Runs constBytes and actionBytes, which the writers built from record, as the page does.
// nullopt when every text is plain or the scripts run to their end.
std::optional<PageRunProblem> RunAsPage(const SettingsRecord& record, std::string_view constBytes,
                                        std::string_view actionBytes,
                                        std::chrono::milliseconds deadline = kScriptDeadline);

// How the page reads texts that the writers put between double quotes: each text encoded as
// the scripts are (CP932) and decoded as the page decodes them, then run as a string literal in
// the script child. One reading per text, in order: the string the page gets, or nullopt for a
// text that cannot be encoded or does not parse as a literal (the output refuses its line).
// nullopt as a whole when the child does not answer within deadline.
std::optional<std::vector<std::optional<std::string>>> ReadTextsAsPage(
    const std::vector<std::string>& texts, std::chrono::milliseconds deadline = kScriptDeadline);

// The child's side of ReadTextsAsPage.
struct TextReadRequest {
    std::vector<std::string> literals;  // UTF-8, as the page decodes them, between their quotes
    std::chrono::steady_clock::time_point start;
    std::chrono::milliseconds deadline{};
};
std::optional<TextReadRequest> ReadTextReadRequest(std::string_view text);
std::string ReadTextsInProcess(const TextReadRequest& request);

// The parent's check of the child's answer for count literals: each reading as valid UTF-8 (a
// surrogate pair as its one character), nullopt for a literal that does not parse; nullopt as
// a whole for a child that did not end well or an answer that does not read to its end.
std::optional<std::vector<std::optional<std::string>>> ReadTextReadings(const ChildOutcome& outcome,
                                                                        std::size_t count);

// The request, as the parent writes it and the child reads it (nullopt: it does not read).
struct PageRunRequest {
    std::string constBytes;
    std::string actionBytes;
    std::vector<std::string> probes;  // lines, each run on its own to find the one that throws
    std::chrono::steady_clock::time_point start;
    std::chrono::milliseconds deadline{};
};
std::string WritePageRunRequest(const PageRunRequest& request);
std::optional<PageRunRequest> ReadPageRunRequest(std::string_view text);

// The child's side: the whole answer to a request. Only for the child, which ends right after:
// the engine's heap is left as it is.
std::string RunAsPageInProcess(const PageRunRequest& request);

// The parent's check of what the child answered for a request of probes probes: problem is
// nullopt when the scripts ran, Crashed for an answer that does not read (its engine's message
// cut and made valid UTF-8), and for Throws, probe is the index of the probe that throws alone.
struct PageRunAnswer {
    std::optional<PageRunProblem> problem;
    std::optional<std::size_t> probe;
};
PageRunAnswer ReadPageRunAnswer(const ChildOutcome& outcome, std::size_t probes);
