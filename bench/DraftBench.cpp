// The draft of a window of 501 actions: taking the window's state, encoding it and writing it
// atomically to the state folder, beside one atomic write of the same bytes (the target: at
// most 2). Then typing into the window while its draft timer fires every few milliseconds,
// beside typing into a window without drafts: the ratio, and the longest time one key and the
// events after it held the event loop (the target: under 5 ms), printed on a line of its own.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "CommandsTestSupport.h"
#include "Draft.h"
#include "FileIo.h"
#include "RatioMain.h"
#include "StateFolder.h"

namespace {

std::unique_ptr<TempFolder> g_state;
std::unique_ptr<WindowUnderTest> g_drafted;
std::unique_ptr<WindowUnderTest> g_plain;
double g_longestStallMs[2] = {0, 0};

void DraftOurs(benchmark::State& state) {
    frmMain& window = *g_drafted->window;
    SiteState& site = *window.Site();
    for (auto _ : state) {
        Draft draft;
        draft.folder = site.SiteFolder();
        draft.savedAt = MillisecondsOf(StateClock::now());
        draft.state = window.CurrentState();
        site.WriteDraft(EncodeDraft(draft));
    }
}

void DraftBaseline(benchmark::State& state) {
    frmMain& window = *g_drafted->window;
    Draft draft;
    draft.folder = window.Site()->SiteFolder();
    draft.state = window.CurrentState();
    const std::string bytes = EncodeDraft(draft);
    const std::string path = g_state->File("plain");
    for (auto _ : state) ReplaceFileAtomically(path, bytes);
}

// One key into the pet's name, then every event it caused (the draft timer's among them).
void Type(benchmark::State& state, WindowUnderTest& ui, double& longest) {
    QLineEdit* box = ui.window->txtZAV_Pet_Name;
    box->setFocus();
    QElapsedTimer clock;
    int keys = 0;
    for (auto _ : state) {
        clock.start();
        QTest::keyClick(box, keys++ % 20 == 19 ? Qt::Key_Backspace : Qt::Key_A);
        QCoreApplication::processEvents();
        longest = std::max(longest, static_cast<double>(clock.nsecsElapsed()) / 1e6);
        // A typist's pace, so that the writer's thread runs between keys as it would.
        QTest::qWait(2);
    }
}

void TypeOurs(benchmark::State& state) { Type(state, *g_drafted, g_longestStallMs[0]); }
void TypeBaseline(benchmark::State& state) { Type(state, *g_plain, g_longestStallMs[1]); }

}  // namespace

BENCHMARK(DraftOurs)->Name("DraftWrite501/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(DraftBaseline)->Name("DraftWrite501/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(TypeOurs)->Name("DraftTyping501/ours")->Unit(benchmark::kMillisecond)->Iterations(500);
BENCHMARK(TypeBaseline)->Name("DraftTyping501/baseline")->Unit(benchmark::kMillisecond)->Iterations(500);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_state = std::make_unique<TempFolder>();
    g_drafted = std::make_unique<WindowUnderTest>(SampleRecord(kActionSlots));
    g_drafted->window->KeepDrafts(std::make_unique<SiteState>(g_drafted->folder.Path(), g_state->Path()));
    // The worst case of typing: a draft as soon as the timer can give one.
    g_drafted->window->findChild<QTimer*>(QStringLiteral("draftTimer"))->setInterval(5);
    g_plain = std::make_unique<WindowUnderTest>(SampleRecord(kActionSlots));
    const int result = RunRatioBenchmarks(argc, argv);
    std::printf("DraftTyping501 longest-stall ours=%.3fms baseline=%.3fms\n", g_longestStallMs[0], g_longestStallMs[1]);
    g_plain.reset();
    g_drafted.reset();
    g_state.reset();
    return result;
}
