// The reading of the two scripts itself, in this process: both run in the engine, each value
// listed by the reader scripts (ReaderPrelude.h) becomes the record's text, from the writer's
// line where there is one (SourceText.h). Runs the page's script code: ImportScripts runs it in
// a child process under hard limits, and only the child and the benchmarks call this directly.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "ImportAnswer.h"
#include "JsEngine.h"
#include "ScriptImport.h"

// When the engine stops, as parts of the one deadline of an import that began at start: the
// page's zav_const.js until 40 % of it, reading its values until 45 %, zav_action.js, its
// actions and their lines until 90 %; the rest is for the answer.
struct ReadTimes {
    JsHeap::Clock::time_point constEnd, constReadEnd, actionEnd;
};
ReadTimes ReadTimesOf(JsHeap::Clock::time_point start, std::chrono::milliseconds deadline);

// As ImportScripts (the scripts' CP932 bytes, nullopt for a file that could not be read), with
// the engine stopped at times.
ImportResult ImportInProcess(std::optional<std::string_view> constBytes, std::optional<std::string_view> actionBytes,
                             const ReadTimes& times);

// The child's whole reading of request, its scripts read from their paths where it names them:
// each part of the answer (ImportAnswer.h) goes to sink as soon as it is read, so that a child
// ended early has given what it read before. Only for the child, which ends right after: the
// engine's heap is left as it is.
void AnswerImport(const ImportRequest& request, const std::function<void(std::string_view)>& sink);
