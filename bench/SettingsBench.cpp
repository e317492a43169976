// Load and save of a settings file with 501 actions. The baselines do only what any load or
// save of the same file must: read its bytes and convert them from CP932 once; convert the
// same text to CP932 once and replace the file once, flushed and renamed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "Cp932.h"
#include "FileIo.h"
#include "RatioMain.h"
#include "TempFolder.h"
#include "basINI.h"
#include "basMain.h"

namespace {

SettingsRecord FullRecord() {
    SettingsRecord record;
    LoadSettingsFrom(DefaultIniBytes(), record);
    record.ZAV_Pet_Name = "ねこ";
    record.ZAV_Pet_Action_Count = kActionSlots;
    for (int i = 0; i < kActionSlots; ++i) {
        const std::string n = std::to_string(i + 1);
        record.ActionTable[static_cast<std::size_t>(i)] =
            ActionEntry{"http://example.com/images/pet_" + n + ".gif",
                        i % 3 == 0 ? "1" : "こんにちは、" + n + " 回目のアクションです<br>また来てね～",
                        i % 2 ? "1" : "0", i % 4 ? std::to_string(1000 + i) : ""};
    }
    return record;
}

// One settings file in a temporary folder, shared by every benchmark of the run.
struct Setup {
    Setup() : record(FullRecord()) {
        SetProgramFolder(folder.Path());
        SaveSettings(record);
        fileBytes = *ReadSettingsFile();
        fileText = DecodeCp932(fileBytes);
        WarmUp();
    }

    // The processor clocks up over the first few hundred milliseconds of work; without this
    // the pair measured first would pay for it.
    void WarmUp() const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (std::chrono::steady_clock::now() < end) {
            SettingsRecord loaded;
            benchmark::DoNotOptimize(LoadSettings(loaded));
        }
    }

    TempFolder folder;
    SettingsRecord record;
    std::string fileBytes;
    std::string fileText;
};

Setup& Shared() {
    static Setup setup;
    return setup;
}

void LoadOurs(benchmark::State& state) {
    Shared();
    for (auto _ : state) {
        SettingsRecord record;
        benchmark::DoNotOptimize(LoadSettings(record));
        benchmark::DoNotOptimize(record);
    }
}

// One plain read of the whole file, with none of the load's checks of what it is and how large,
// and its decoding.
void LoadBaseline(benchmark::State& state) {
    Shared();
    const std::filesystem::path path = PathOf(IniFilePath());
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string text = DecodeCp932(bytes);
        benchmark::DoNotOptimize(text.data());
    }
}

void SaveOurs(benchmark::State& state) {
    const SettingsRecord& record = Shared().record;
    for (auto _ : state) SaveSettings(record);
}

void SaveBaseline(benchmark::State& state) {
    const std::string& text = Shared().fileText;
    const std::string path = IniFilePath();
    for (auto _ : state) ReplaceFileAtomically(path, EncodeCp932(text));
}

BENCHMARK(LoadOurs)->Name("Load/ours");
BENCHMARK(LoadBaseline)->Name("Load/baseline");
BENCHMARK(SaveOurs)->Name("Save/ours");
BENCHMARK(SaveBaseline)->Name("Save/baseline");

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // The heap keeps what is freed at its top. glibc gives more than 128 KiB there back to the
    // system at once, and the baseline's growing read buffer then ended above that line or below
    // it by what ran before: its time went from 0.11 to 0.16 ms and back between runs of the same
    // build.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
    const int result = RunRatioBenchmarks(argc, argv);
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS memory{};
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    std::printf("Settings file=%zu bytes peak_rss=%zu KiB\n", Shared().fileBytes.size(),
                static_cast<std::size_t>(memory.PeakWorkingSetSize / 1024));
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("Settings file=%zu bytes peak_rss=%ld KiB\n", Shared().fileBytes.size(), usage.ru_maxrss);
#endif
    return result;
}
