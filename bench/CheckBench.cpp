// Check/ours: the site check of a record whose 501 actions each show an image of their own,
// in a folder of 10,000 files (the 501 images among them): every listing, every image read.
// Check/baseline: one listing of that folder. The check must stay within 3 times the listing.
// Check/with_readings: the same check when every action's message holds a backslash, so that
// the page's readings come from the script child as well.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "FileIo.h"
#include "RatioMain.h"
#include "ScriptChildEntry.h"
#include "SiteCheck.h"
#include "TempFolder.h"
#include "basMain.h"

namespace {

constexpr int kFiles = 10000;

std::string ImageName(int n) { return "walk" + std::to_string(n) + ".gif"; }

struct Setup {
    Setup() {
        // A whole 1 x 1 GIF.
        static const char kGif[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00,\x00\x00\x00\x00\x01"
                                   "\x00\x01\x00\x00\x02\x02\x44\x01\x00;";
        const std::string gif(kGif, sizeof kGif - 1);
        for (int n = 0; n < kFiles; ++n) {
            const bool image = n < kActionSlots;
            std::ofstream out(PathOf(folder.File(image ? ImageName(n) : "page" + std::to_string(n) + ".html")),
                              std::ios::binary);
            out << (image ? gif : std::string("<p>page</p>\n"));
        }
        record = TemplateRecord();
        record.ZAV_Pet_Default_Image = ImageName(0);
        record.ZAV_Pet_DD_Image = ImageName(1);
        record.ZAV_Cookie_Name = "bench_counter";
        record.ZAV_Pet_Action_Count = kActionSlots;
        for (int n = 0; n < kActionSlots; ++n) {
            record.ActionTable[static_cast<std::size_t>(n)] = {ImageName(n), "やあ", "0", ""};
        }
        withReadings = record;
        for (int n = 0; n < kActionSlots; ++n) {
            withReadings.ActionTable[static_cast<std::size_t>(n)].Message = "改行\\n" + std::to_string(n);
        }
    }

    TempFolder folder;
    SettingsRecord record;
    SettingsRecord withReadings;
};

Setup& Shared() {
    static Setup setup;
    return setup;
}

void CheckOurs(benchmark::State& state) {
    Setup& setup = Shared();
    for (auto _ : state) {
        const std::vector<Finding> findings = CheckRecord(setup.record, setup.folder.Path());
        if (!findings.empty()) {
            state.SkipWithError("the site should give no finding");
            break;
        }
        benchmark::DoNotOptimize(findings);
    }
}

void CheckBaseline(benchmark::State& state) {
    Setup& setup = Shared();
    for (auto _ : state) {
        const auto names = ListFolder(setup.folder.Path());
        if (!names || names->size() != kFiles) {
            state.SkipWithError("the folder did not list");
            break;
        }
        benchmark::DoNotOptimize(names);
    }
}

void CheckWithReadings(benchmark::State& state) {
    Setup& setup = Shared();
    for (auto _ : state) {
        const std::vector<Finding> findings = CheckRecord(setup.withReadings, setup.folder.Path());
        if (findings.size() != kActionSlots) {
            state.SkipWithError("every message should have its reading");
            break;
        }
        benchmark::DoNotOptimize(findings);
    }
}

BENCHMARK(CheckOurs)->Name("Check/ours")->UseRealTime()->MinTime(1.0);
BENCHMARK(CheckBaseline)->Name("Check/baseline")->UseRealTime()->MinTime(1.0);
BENCHMARK(CheckWithReadings)->Name("Check/with_readings")->UseRealTime()->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    EnterScriptChildIfAsked();
    return RunRatioBenchmarks(argc, argv);
}
