#include "ScriptChildEntry.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "ChildImport.h"
#include "ImportAnswer.h"
#include "PageRun.h"
#include "ScriptChild.h"

namespace {

// The answer to a request, or nullopt for a request that does not read.
std::optional<std::string> Answer(std::string_view input) {
    if (const std::optional<ImportRequest> request = ReadRequest(input)) {
        return WriteAnswer(ImportInProcess(request->constBytes, request->actionBytes,
                                           ReadTimesOf(request->start, request->deadline)));
    }
    if (const std::optional<PageRunRequest> request = ReadPageRunRequest(input)) return RunAsPageInProcess(*request);
    if (const std::optional<TextReadRequest> request = ReadTextReadRequest(input)) return ReadTextsInProcess(*request);
    return std::nullopt;
}

}  // namespace

void EnterScriptChildIfAsked() {
    if (StartedAsScriptChild()) std::_Exit(ServeScriptChild(Answer));
}
