// Import/ours: ImportScriptFiles for the two scripts of a record with all 501 actions, the
// child process that runs them included.
// Import/baseline: the same two scripts compiled and run in one heap in this process, with
// `new BeActions()`, so that the ratio shows what the child, its answer and the checks of
// every value cost beside the engine's own work. Import/settings_file: LoadSettings of the
// settings file the same record saves, for scale.
#include <benchmark/benchmark.h>

#include <chrono>

#include "ActionScript.h"
#include "ConstScript.h"
#include "ChildImport.h"
#include "Cp932.h"
#include "JsEngine.h"
#include "FileIo.h"
#include "RatioMain.h"
#include "ScriptImport.h"
#include "ScriptRecords.h"
#include "TempFolder.h"
#include "basINI.h"
#include "basMain.h"
#include "ScriptChildEntry.h"

namespace {

// The three files of one output in a temporary folder, shared by both benchmarks.
struct Setup {
    Setup() {
        SetProgramFolder(folder.Path());
        const SettingsRecord record = FullActionsRecord();
        CreateDefaultIni();
        SaveSettings(record);
        WriteConstScript(record);
        WriteActionScript(record);
        // The processor clocks up over the first few hundred milliseconds of work; without this
        // the pair measured first would pay for it.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (std::chrono::steady_clock::now() < end) benchmark::DoNotOptimize(ImportScriptFiles());
    }

    TempFolder folder;
};

void Shared() { static Setup setup; }

void ImportOurs(benchmark::State& state) {
    Shared();
    for (auto _ : state) {
        ImportResult imported = ImportScriptFiles();
        if (!imported.findings.empty() || imported.record.ZAV_Pet_Action_Count != kActionSlots) {
            state.SkipWithError("the scripts did not read back whole");
            break;
        }
        benchmark::DoNotOptimize(imported);
    }
}

void ImportBaseline(benchmark::State& state) {
    Shared();
    const std::string constText = DecodeCp932(*ReadWholeFile(ConstScriptPath(), kMaxScriptBytes));
    const std::string actionText = DecodeCp932(*ReadWholeFile(ActionScriptPath(), kMaxScriptBytes));
    for (auto _ : state) {
        JsHeap heap;
        if (heap.Evaluate(constText) || heap.Evaluate(actionText) || heap.Evaluate("new BeActions();")) {
            state.SkipWithError("the scripts did not run");
            break;
        }
    }
}

// The reading itself, as the child does it, in this process: what the child's start and the
// answer add beside it is the rest of Import/ours.
void ImportInThisProcess(benchmark::State& state) {
    Shared();
    const std::string constBytes = *ReadWholeFile(ConstScriptPath(), kMaxScriptBytes);
    const std::string actionBytes = *ReadWholeFile(ActionScriptPath(), kMaxScriptBytes);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            ImportInProcess(constBytes, actionBytes, ReadTimesOf(JsHeap::Clock::now(), kScriptDeadline)));
    }
}

void LoadSettingsFile(benchmark::State& state) {
    Shared();
    for (auto _ : state) {
        SettingsRecord record;
        benchmark::DoNotOptimize(LoadSettings(record));
        benchmark::DoNotOptimize(record);
    }
}

BENCHMARK(ImportOurs)->Name("Import/ours")->UseRealTime()->MinTime(1.0);
BENCHMARK(ImportBaseline)->Name("Import/baseline")->UseRealTime()->MinTime(1.0);
BENCHMARK(ImportInThisProcess)->Name("Import/in_process")->UseRealTime()->MinTime(1.0);
BENCHMARK(LoadSettingsFile)->Name("Import/settings_file")->UseRealTime()->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    EnterScriptChildIfAsked();
    return RunRatioBenchmarks(argc, argv);
}
