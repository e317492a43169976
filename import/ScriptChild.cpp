#include "ScriptChild.h"

#include <algorithm>
#include <new>

#include "ImportAnswer.h"

namespace {

// The internal option that makes this program the child; no help text names it.
constexpr std::string_view kChildOption = "--zav-internal-run-scripts";

// What the system lets the child have: its address space, for the engine's two heaps of
// JsHeap::kDefaultMemoryLimit, the program's libraries and a thread of kScriptStack.
constexpr std::size_t kChildMemory = std::size_t(1) << 30;
// The most the parent reads: 23 settings and 501 actions of cut texts, with their findings.
constexpr std::size_t kMaxAnswer = std::size_t(64) << 20;

}  // namespace

bool StartedAsScriptChild() { return StartedWithOption(kChildOption); }

std::chrono::steady_clock::time_point ChildClockStart(std::chrono::steady_clock::time_point asked) {
    return std::min(std::chrono::steady_clock::now(), asked + kChildStartAllowance);
}

int ServeScriptChild(const std::function<bool(std::string_view, const ChildSend&)>& answer) {
    PrepareChildProcess();
    int status = 0;
    RunWithStack(kScriptStack, [&status, &answer] {
        try {
            if (!answer(ReadStandardInput(), WriteStandardOutput)) status = 2;
        } catch (const std::bad_alloc&) {
            status = kOutOfMemoryExit;
        } catch (...) {
            status = 1;
        }
    });
    return status;
}

ChildOutcome RunScriptChild(const std::string& request, std::chrono::milliseconds deadline) {
    return RunSelfAsChild(kChildOption, request, ChildLimits{deadline + kChildStartAllowance, kChildMemory},
                          kMaxAnswer);
}
