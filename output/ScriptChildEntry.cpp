/*
 * Answers one request in the script child by offering the input to each reader in turn, the first
 * that accepts it deciding which job runs.
 */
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

// Answers a request through send; false for a request that does not read.
bool Answer(std::string_view input, const ChildSend& send) {
    if (const std::optional<ImportRequest> request = ReadRequest(input)) {
        AnswerImport(*request, send);
        return true;
    }
    if (const std::optional<PageRunRequest> request = ReadPageRunRequest(input)) {
        send(RunAsPageInProcess(*request));
        return true;
    }
    if (const std::optional<TextReadRequest> request = ReadTextReadRequest(input)) {
        send(ReadTextsInProcess(*request));
        return true;
    }
    return false;
}

}  // namespace

int AnswerScriptRequest() { return ServeScriptChild(Answer); }

void EnterScriptChildIfAsked() {
    // In a process that was not started as the child this returns and the normal start goes on.
    // _Exit skips static destructors and atexit handlers.
    if (StartedAsScriptChild()) std::_Exit(AnswerScriptRequest());
}
