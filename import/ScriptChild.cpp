#include "ScriptChild.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <new>
#include <string>
#include <thread>

#include "FileIo.h"
#include "ImportAnswer.h"
#include "StackThread.h"

namespace {

// The internal option that makes this program the child; no help text names it.
constexpr std::string_view kChildOption = "--zav-internal-run-scripts";

// What the system lets the child have: its address space, for the engine's two heaps of
// JsHeap::kDefaultMemoryLimit, the program's libraries and kScriptStack of stack.
constexpr std::size_t kChildMemory = std::size_t(1) << 30;
// The most the parent reads: 23 settings and 501 actions of cut texts, with their findings.
constexpr std::size_t kMaxAnswer = std::size_t(64) << 20;

// How long a part of the answer waits in the child before it goes out.
constexpr std::chrono::milliseconds kSendInterval{5};
constexpr std::size_t kSendBytes = 64 << 10;

// The answer's way out: the engine's thread hands each part over, and a thread of its own
// writes what has gathered every kSendInterval, so that the parts go out in few writes (one
// per record would wake the parent each time) and still go out while the engine is stuck in
// code that does not end.
class AnswerOutput {
public:
    AnswerOutput() : m_writer([this] { Run(); }) {}
    AnswerOutput(const AnswerOutput&) = delete;
    AnswerOutput& operator=(const AnswerOutput&) = delete;
    // The rest goes out before the child ends.
    ~AnswerOutput() {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_one();
        m_writer.join();
    }

    void Send(std::string_view part) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_pending.append(part);
        if (m_pending.size() >= kSendBytes) m_wake.notify_one();
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait_for(lock, kSendInterval, [this] { return m_done || m_pending.size() >= kSendBytes; });
            std::string out;
            out.swap(m_pending);
            const bool done = m_done;
            lock.unlock();
            if (!out.empty()) WriteStandardOutput(out);
            if (done) return;
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::string m_pending;
    bool m_done = false;
    std::thread m_writer;  // last, so that it starts when the rest is ready
};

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
    RunWithStack(kScriptStack, [&status, &answer] {
        try {
            AnswerOutput output;
            if (!answer(ReadStandardInput(), [&output](std::string_view part) { output.Send(part); })) status = 2;
        } catch (const std::bad_alloc&) {
            status = kOutOfMemoryExit;
        } catch (...) {
            status = 1;
        }
    });
    return status;
}

std::string HelperOutsideFolder(const std::string& helper, const std::string& folder) {
    if (helper.empty()) return {};
    const std::string canonical = CanonicalFolder(folder);
    const std::string helperFolder = CanonicalFolder(FolderOf(helper));
    const bool inside = !canonical.empty() &&
                        (helperFolder == canonical || helperFolder.starts_with(JoinPath(canonical, "")));
    return inside ? std::string() : helper;
}

std::string ScriptChildProgram() { return HelperOutsideFolder(HelperProgram(kScriptChildName), ProgramFolder()); }

ChildOutcome RunScriptChild(const std::string& request, std::chrono::milliseconds deadline) {
    return RunChild(ScriptChildProgram(), kChildOption, request,
                    ChildLimits{deadline + kChildStartAllowance, kChildMemory, kScriptStack}, kMaxAnswer);
}
