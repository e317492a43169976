#include "LimitedChild.h"

#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "FileIo_win.h"

namespace {

struct Handle {
    HANDLE h = nullptr;
    Handle() = default;
    explicit Handle(HANDLE value) : h(value == INVALID_HANDLE_VALUE ? nullptr : value) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Close(); }
    void Close() {
        if (h) CloseHandle(h);
        h = nullptr;
    }
};

// A pipe whose end for the child is inheritable and whose end for the parent is not.
bool MakePipe(Handle& read, Handle& write, bool childReads) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE r = nullptr;
    HANDLE w = nullptr;
    if (!CreatePipe(&r, &w, &inherit, 1 << 16)) return false;
    read.h = r;
    write.h = w;
    return SetHandleInformation(childReads ? write.h : read.h, HANDLE_FLAG_INHERIT, 0) != 0;
}

// How often the child's start is tried before it counts as not started.
constexpr int kStartAttempts = 3;

// How often the parent looks at the child's memory while it waits.
constexpr long long kWatchMs = 10;

// The memory the child has committed, its own and not shared; at least what it has in use, for
// a system that does not count commit.
std::size_t CommitOf(HANDLE process) {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters)) {
        return 0;
    }
    return std::max({counters.PrivateUsage, counters.PagefileUsage, counters.WorkingSetSize});
}

}  // namespace

ChildOutcome RunChild(const std::string& executable, std::string_view option, std::string_view input,
                      const ChildLimits& limits, std::size_t maxOutput) {
    ChildOutcome outcome;
    const auto end = std::chrono::steady_clock::now() + limits.deadline;
    Handle inRead, inWrite, outRead, outWrite;
    if (!MakePipe(inRead, inWrite, true) || !MakePipe(outRead, outWrite, false)) return outcome;

    // The Job ends the child when the parent's handle closes, whatever happens to the parent.
    Handle job(CreateJobObjectW(nullptr, nullptr));
    if (!job.h) return outcome;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
    info.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY | JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE |
                                            JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION | JOB_OBJECT_LIMIT_PROCESS_TIME;
    info.ProcessMemoryLimit = limits.memoryBytes;
    info.BasicLimitInformation.PerProcessUserTimeLimit.QuadPart = (limits.deadline.count() + 1000) * 10000LL;
    if (!SetInformationJobObject(job.h, JobObjectExtendedLimitInformation, &info, sizeof info)) return outcome;

    std::wstring command =
        L"\"" + (executable.empty() ? WideExecutablePath() : Widen(executable)) + L"\" " + Widen(option);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inRead.h;
    startup.hStdOutput = outWrite.h;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    // A start can fail for a moment (Wine under load answers ERROR_INTERNAL_ERROR now and then):
    // tried again, a few times, while the deadline leaves time.
    for (int attempt = 1;; ++attempt) {
        if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED | CREATE_NO_WINDOW,
                           nullptr, nullptr, &startup, &process)) {
            break;
        }
        const auto pause = std::chrono::milliseconds(20 * attempt);
        if (attempt == kStartAttempts || std::chrono::steady_clock::now() + pause >= end) return outcome;
        Sleep(static_cast<DWORD>(pause.count()));
    }
    Handle child(process.hProcess), thread(process.hThread);
    if (!AssignProcessToJobObject(job.h, child.h)) {
        TerminateProcess(child.h, 1);
        return outcome;
    }
    ResumeThread(thread.h);
    inRead.Close();
    outWrite.Close();

    // Writing and reading on threads of their own, so that neither waits on the other.
    std::thread writer([&inWrite, input] {
        std::size_t written = 0;
        while (written < input.size()) {
            DWORD n = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(input.size() - written, 1 << 16));
            if (!WriteFile(inWrite.h, input.data() + written, chunk, &n, nullptr) || n == 0) break;
            written += n;
        }
        inWrite.Close();
    });
    bool tooLong = false;
    std::thread reader([&outRead, &outcome, &tooLong, maxOutput] {
        char buffer[65536];
        DWORD n = 0;
        while (ReadFile(outRead.h, buffer, sizeof buffer, &n, nullptr) && n > 0) {
            outcome.output.append(buffer, n);
            if (outcome.output.size() > maxOutput) {
                tooLong = true;
                break;
            }
        }
    });
    bool timedOut = false;
    bool overMemory = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        const DWORD waitMs = left.count() > 0 ? static_cast<DWORD>(std::min<long long>(left.count(), kWatchMs)) : 0;
        if (WaitForSingleObject(child.h, waitMs) == WAIT_OBJECT_0) break;
        if (CommitOf(child.h) > limits.memoryBytes) {
            overMemory = true;
            break;
        }
        if (left.count() <= static_cast<long long>(waitMs)) {
            timedOut = true;
            break;
        }
    }
    // Ending the child closes its pipe ends, which ends both threads: a write to a pipe whose
    // reader has gone fails, and a read from one whose writer has gone ends, after what is in it.
    if (timedOut || overMemory) TerminateProcess(child.h, 1);
    WaitForSingleObject(child.h, INFINITE);
    writer.join();
    reader.join();
    DWORD code = 0;
    GetExitCodeProcess(child.h, &code);
    if (timedOut) {
        outcome.end = ChildOutcome::End::TimedOut;
    } else if (overMemory) {
        outcome.end = ChildOutcome::End::OverMemory;
    } else if (tooLong || (code & 0xC0000000u) == 0xC0000000u) {
        // An exception of the system (access violation, stack overflow) ends with its NTSTATUS.
        outcome.end = ChildOutcome::End::Crashed;
    } else {
        outcome.end = ChildOutcome::End::Exited;
        outcome.exitCode = static_cast<int>(code);
    }
    return outcome;
}

std::string HelperProgramBeside(const std::string&, std::string_view) { return {}; }

std::string HelperProgram(std::string_view) { return {}; }

bool StartedWithOption(std::string_view option) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments) return false;
    const bool started = count == 2 && arguments[1] == Widen(option);
    LocalFree(arguments);
    return started;
}

void PrepareChildProcess() {}

std::string ReadStandardInput() {
    _setmode(_fileno(stdin), _O_BINARY);
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    std::string text;
    char buffer[65536];
    DWORD n = 0;
    while (ReadFile(in, buffer, sizeof buffer, &n, nullptr) && n > 0) text.append(buffer, n);
    return text;
}

void WriteStandardOutput(std::string_view text) {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    while (!text.empty()) {
        DWORD n = 0;
        if (!WriteFile(out, text.data(), static_cast<DWORD>(std::min<std::size_t>(text.size(), 1 << 16)), &n,
                       nullptr) ||
            n == 0) {
            return;
        }
        text.remove_prefix(n);
    }
}
