#include "ScriptChild.h"

#include <cstdlib>
#include <new>

#include "ImportAnswer.h"
#include "PageRun.h"
#include "ReadScripts.h"

namespace {

// The internal option that makes this program the child; no help text names it.
constexpr std::string_view kChildOption = "--zav-internal-run-scripts";

// What the system lets the child have: its address space, for the engine's two heaps of
// JsHeap::kDefaultMemoryLimit, the program's libraries and a thread of kScriptStack.
constexpr std::size_t kChildMemory = std::size_t(1) << 30;
// The most the parent reads: 23 settings and 501 actions of cut texts, with their findings.
constexpr std::size_t kMaxAnswer = std::size_t(64) << 20;

// The answer to a request, or nullopt for a request that does not read.
std::optional<std::string> Answer(std::string_view input) {
    if (const std::optional<ImportRequest> request = ReadRequest(input)) {
        return WriteAnswer(ReadScriptsInProcess(request->constBytes, request->actionBytes,
                                                ReadTimesOf(request->start, request->deadline)));
    }
    if (const std::optional<PageRunRequest> request = ReadPageRunRequest(input)) return RunAsPageInProcess(*request);
    return std::nullopt;
}

// The child's whole run: the request from standard input, the answer to standard output.
int RunChild() {
    PrepareChildProcess();
    int status = 0;
    RunWithStack(kScriptStack, [&status] {
        try {
            const std::optional<std::string> answer = Answer(ReadStandardInput());
            if (!answer) {
                status = 2;
                return;
            }
            WriteStandardOutput(*answer);
        } catch (const std::bad_alloc&) {
            status = kOutOfMemoryExit;
        } catch (...) {
            status = 1;
        }
    });
    return status;
}

[[maybe_unused]] const bool kStartedAsChild = [] {
    if (StartedWithOption(kChildOption)) std::_Exit(RunChild());
    return false;
}();

}  // namespace

ChildOutcome RunScriptChild(const std::string& request, std::chrono::milliseconds deadline) {
    return RunSelfAsChild(kChildOption, request, ChildLimits{deadline, kChildMemory}, kMaxAnswer);
}
