#include "ScriptChild.h"

#include <algorithm>
#include <new>
#include <string>

#include "FileIo.h"
#include "ImportAnswer.h"
#include "JsEngine.h"
#include "StackThread.h"

namespace {

// The internal option that makes this program the child; no help text names it.
constexpr std::string_view kChildOption = "--zav-internal-run-scripts";

// What the system lets the child have: its address space, for the engine's two heaps of
// JsHeap::kDefaultMemoryLimit, the program's libraries and kScriptStack of stack.
constexpr std::size_t kChildMemory = std::size_t(1) << 30;
// The most the parent reads: 23 settings and 501 actions of cut texts, with their findings.
constexpr std::size_t kMaxAnswer = std::size_t(64) << 20;

// How long a part of the answer waits in the child at most while the child's own code runs,
// and how much may gather.
constexpr std::chrono::milliseconds kSendInterval{5};
constexpr std::size_t kSendBytes = 64 << 10;

// The answer's way out. The parts gather and go out in few writes (one per record would wake
// the parent each time), yet none waits on code that may not end: what has gathered goes out
// before every run of the engine (a script may never end, in the engine's own native code as
// well), once the oldest part has waited kSendInterval, and at the end. No thread of its own:
// a second thread cost some 6 % of a child's run.
class AnswerOutput {
public:
    void Send(std::string_view part) {
        const auto now = std::chrono::steady_clock::now();
        if (m_pending.empty()) m_since = now;
        m_pending.append(part);
        if (m_pending.size() >= kSendBytes || now - m_since >= kSendInterval) Flush();
    }

    void Flush() {
        if (m_pending.empty()) return;
        WriteStandardOutput(m_pending);
        m_pending.clear();
    }

private:
    std::string m_pending;
    std::chrono::steady_clock::time_point m_since;  // when the oldest part waiting came
};

// The child's one answer; the engine's runs reach it through a plain function.
AnswerOutput& Output() {
    static AnswerOutput output;
    return output;
}

}  // namespace

bool StartedAsScriptChild() { return StartedWithOption(kChildOption); }

std::chrono::steady_clock::time_point ChildClockStart(std::chrono::steady_clock::time_point asked) {
    // No parent asked later than now; a time that says so is not added to.
    const auto now = std::chrono::steady_clock::now();
    return asked >= now ? now : std::min(now, asked + kChildStartAllowance);
}

int ServeScriptChild(const std::function<bool(std::string_view, const ChildSend&)>& answer) {
    PrepareChildProcess();
    int status = 0;
    SetBeforeEngineRuns([] { Output().Flush(); });
    RunWithStack(kScriptStack, [&status, &answer] {
        try {
            if (!answer(ReadStandardInput(), [](std::string_view part) { Output().Send(part); })) status = 2;
        } catch (const std::bad_alloc&) {
            status = kOutOfMemoryExit;
        } catch (...) {
            status = 1;
        }
    });
    Output().Flush();
    return status;
}

std::string HelperOutsideFolder(const std::string& helper, const std::string& folder) {
    if (helper.empty()) return {};
    const std::string canonical = CanonicalFolder(folder);
    const std::string helperFolder = CanonicalFolder(FolderOf(helper));
    const bool inside =
        !canonical.empty() && (helperFolder == canonical || helperFolder.starts_with(JoinPath(canonical, "")));
    return inside ? std::string() : helper;
}

std::string ScriptChildProgram() { return HelperOutsideFolder(HelperProgram(kScriptChildName), ProgramFolder()); }

ChildOutcome RunScriptChild(const std::string& request, std::chrono::milliseconds deadline) {
    return RunChild(ScriptChildProgram(), kChildOption, request,
                    ChildLimits{deadline + kChildStartAllowance, kChildMemory, kScriptStack}, kMaxAnswer);
}
