// Start-up to the first shown window with a settings file of 501 actions, beside a bare Qt
// window of the same size that shows one Japanese label in the same font, and beside the
// program's own start with one action (what the list's 501 rows cost). Each iteration starts
// the program as a new process on the offscreen platform and waits for it to quit after its
// first paint. Prints the peak memory (maximum resident set) of both programs too.
#include <benchmark/benchmark.h>

#ifdef _WIN32
#include <windows.h>

#include "FileIo_win.h"
#include <psapi.h>
#else
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "FileIo.h"
#include "RatioMain.h"
#include "Startup.h"
#include "TempFolder.h"
#include "basMain.h"

namespace {

struct Program {
    std::string path;
    std::string folder;
    long peakKiB = 0;
};

Program g_ours;
Program g_baseline;
Program g_oneAction;

// Runs the program to its end in its folder; false when it did not end with status 0.
bool RunOnce(Program& program) {
#ifdef _WIN32
    std::wstring command = L"\"" + WidePath(program.path) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, WidePath(program.folder).c_str(),
                        &startup, &process)) {
        return false;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    PROCESS_MEMORY_COUNTERS memory{};
    if (GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory)) {
        program.peakKiB = std::max(program.peakKiB, static_cast<long>(memory.PeakWorkingSetSize / 1024));
    }
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code == 0;
#else
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        if (chdir(program.folder.c_str()) != 0) _exit(126);
        // The program names its folder on standard error at every start.
        if (!freopen("/dev/null", "w", stderr)) _exit(126);
        execl(program.path.c_str(), program.path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return false;
    program.peakKiB = std::max(program.peakKiB, usage.ru_maxrss);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
#endif
}

void Run(benchmark::State& state, Program& program) {
    for (auto _ : state) {
        if (!RunOnce(program)) {
            state.SkipWithError("the program did not show its window and quit");
            return;
        }
    }
}

void StartupOurs(benchmark::State& state) { Run(state, g_ours); }
void StartupBaseline(benchmark::State& state) { Run(state, g_baseline); }
void StartupOneAction(benchmark::State& state) { Run(state, g_oneAction); }

// A settings file with that many action slots in use, next to a copy of the program, since
// the program reads and writes its files in its own folder.
void PrepareOurs(const TempFolder& folder, int actions, Program& program) {
    SettingsRecord record = TemplateRecord();
    record.ZAV_Pet_Action_Count = static_cast<std::int16_t>(actions);
    for (int i = 0; i < actions; ++i) {
        const std::string n = std::to_string(i + 1);
        record.ActionTable[i] = {"http://example.com/action" + n + ".gif", "アクション " + n + "<br>です", "1", "3000"};
    }
    SetProgramFolder(folder.Path());
    SaveSettings(record);
    SettingsRecord loaded;
    LoadSettings(loaded);
    if (loaded.ZAV_Pet_Action_Count != actions) throw std::runtime_error("the settings file does not hold its actions");
#ifdef _WIN32
    program.path = folder.File("zav_setting.exe");
#else
    program.path = folder.File("zav_setting");
#endif
    std::filesystem::copy_file(ZAV_STARTUP_PROBE, PathOf(program.path));
    program.folder = folder.Path();
}

}  // namespace

BENCHMARK(StartupOurs)->Name("Startup/ours")->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StartupBaseline)->Name("Startup/baseline")->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);
// The same program, 501 actions beside one.
BENCHMARK(StartupOurs)->Name("Startup501Actions/ours")->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StartupOneAction)
    ->Name("Startup501Actions/baseline")
    ->Iterations(20)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
#ifndef _WIN32
    // Windows (and Wine) has no offscreen platform in use: the windows are shown on the display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
#endif
    const TempFolder oursFolder;
    const TempFolder baselineFolder;
    const TempFolder oneActionFolder;
    PrepareOurs(oneActionFolder, 1, g_oneAction);
    PrepareOurs(oursFolder, kActionSlots, g_ours);
    g_baseline.path = ZAV_STARTUP_BASELINE;
    g_baseline.folder = baselineFolder.Path();

    const int result = RunRatioBenchmarks(argc, argv);
    std::printf("Startup peak memory ours=%ldKiB baseline=%ldKiB\n", g_ours.peakKiB, g_baseline.peakKiB);
    return result;
}
