// A move of row 1 of the action list to its end, as a drop of the dragged row below the last
// one does it, with the list painted again: in a list of 501 rows beside a list of 2, so that
// the ratio shows what the rows in between cost. A move must stay well under one frame
// (16.7 ms); the times are printed beside the ratio.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QUndoStack>

#include <memory>

#include "ActionListView.h"
#include "CommandsTestSupport.h"
#include "RatioMain.h"

namespace {

std::unique_ptr<WindowUnderTest> g_full;
std::unique_ptr<WindowUnderTest> g_small;

void MoveFirstToEnd(benchmark::State& state, WindowUnderTest& ui) {
    ActionListView& list = *ui.window->lsvAction;
    const int rows = list.Rows()->Count();
    const int steps = ui.window->ActionListHistory()->count();
    for (auto _ : state) {
        list.SelectRows({0}, 0);
        ui.window->DropSelected(rows);
        list.viewport()->repaint();
    }
    if (ui.window->ActionListHistory()->count() - steps != static_cast<int>(state.iterations())) {
        state.SkipWithError("a move did not happen");
    }
}

void MoveOurs(benchmark::State& state) { MoveFirstToEnd(state, *g_full); }
void MoveBaseline(benchmark::State& state) { MoveFirstToEnd(state, *g_small); }

}  // namespace

BENCHMARK(MoveOurs)->Name("ListMoveFirstToEnd/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(MoveBaseline)->Name("ListMoveFirstToEnd/baseline")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_full = std::make_unique<WindowUnderTest>(SampleRecord(kActionSlots));
    g_small = std::make_unique<WindowUnderTest>(SampleRecord(2));
    const int result = RunRatioBenchmarks(argc, argv);
    g_small.reset();
    g_full.reset();
    return result;
}
