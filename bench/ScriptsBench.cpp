// Scripts/ours: WriteConstScript and WriteActionScript for a record with all 501 actions.
// Scripts/baseline: the same bytes of both files written with the same flush-and-rename, so the
// ratio shows what building and encoding the scripts adds to writing them.

#include <benchmark/benchmark.h>

#include "ActionScript.h"
#include "ConstScript.h"
#include "FileIo.h"
#include "RatioMain.h"
#include "ScriptRecords.h"
#include "TempFolder.h"

namespace {

void ScriptsOurs(benchmark::State& state) {
    TempFolder folder;
    SetProgramFolder(folder.Path());
    const SettingsRecord record = FullActionsRecord();
    for (auto _ : state) {
        WriteConstScript(record);
        WriteActionScript(record);
    }
}

void ScriptsBaseline(benchmark::State& state) {
    TempFolder folder;
    SetProgramFolder(folder.Path());
    const SettingsRecord record = FullActionsRecord();
    const std::string constBytes = BuildConstScript(record);
    const std::string actionBytes = BuildActionScript(record);
    for (auto _ : state) {
        ReplaceFileAtomically(ConstScriptPath(), constBytes);
        ReplaceFileAtomically(ActionScriptPath(), actionBytes);
    }
}

BENCHMARK(ScriptsOurs)->Name("Scripts/ours")->UseRealTime()->MinTime(1.0);
BENCHMARK(ScriptsBaseline)->Name("Scripts/baseline")->UseRealTime()->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) { return RunRatioBenchmarks(argc, argv); }
