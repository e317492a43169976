// The list's commands on 501 rows at once, each beside the same change made row by row by the
// list's existing commands, with the list painted again: a paste of 501 rows beside 501 sets,
// (into an empty list: a set refuses a row past the 501st), a replace in 501 image cells beside 501 edits and sets, and a multiplication of 501 times
// beside 501 edits and sets. The bulk command must stay within 3 x its baseline; the ratio is
// printed (ratio=).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QUndoStack>

#include <memory>

#include "ActionListView.h"
#include "CommandsTestSupport.h"
#include "MessageBox.h"
#include "RatioMain.h"

namespace {

std::unique_ptr<WindowUnderTest> g_ui;

ActionListView& List() { return *g_ui->window->lsvAction; }

// The window's list back at its first count sample rows, outside the time measured.
void Refill(benchmark::State& state, int count = kActionSlots) {
    state.PauseTiming();
    ActionRows rows;
    for (int n = 1; n <= count; ++n) rows.push_back(SampleAction(n));
    if (count >= 4) rows[3].Time = "4000";
    List().Rows()->SetRows(std::move(rows));
    g_ui->window->ActionListHistory()->clear();
    if (count > 0) List().SelectRows({count - 1}, count - 1);
    List().viewport()->repaint();
    MessageBoxTesting::Reset();
    state.ResumeTiming();
}

std::vector<int> AllRows() {
    std::vector<int> rows(static_cast<std::size_t>(kActionSlots));
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<int>(i);
    return rows;
}

QString PastedText() {
    QString text;
    for (int n = 1; n <= kActionSlots; ++n) text += QStringLiteral("p%1.gif\tmsg\t移動する\t%1\r\n").arg(n);
    return text;
}

void Check(benchmark::State& state, bool ok) {
    if (!ok) state.SkipWithError("the change did not happen");
}

void PasteOurs(benchmark::State& state) {
    const QString text = PastedText();
    for (auto _ : state) {
        Refill(state, 0);
        Check(state, g_ui->window->PasteText(text));
        List().viewport()->repaint();
    }
}

void PasteBaseline(benchmark::State& state) {
    frmMain& window = *g_ui->window;
    for (auto _ : state) {
        Refill(state, 0);
        for (int n = 1; n <= kActionSlots; ++n) {
            window.txtAct_Image->setText(QStringLiteral("p%1.gif").arg(n));
            window.txtAct_Message->setText(QStringLiteral("msg"));
            window.txtAct_Time->setText(QString::number(n));
            window.cmdActSet_Click();
        }
        List().viewport()->repaint();
        Check(state, List().Rows()->Count() == kActionSlots);
    }
}

// One row changed the way the editor changes it: loaded, its image and time typed, set.
void EditAndSet(int row, const QString& image, const QString& time) {
    frmMain& window = *g_ui->window;
    List().SelectRows({row}, row);
    window.cmdActSyusei_Click();
    if (!image.isEmpty()) window.txtAct_Image->setText(image);
    if (!time.isEmpty()) window.txtAct_Time->setText(time);
    window.cmdActSet_Click();
}

void ReplaceOurs(benchmark::State& state) {
    for (auto _ : state) {
        Refill(state);
        MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);
        Check(state, g_ui->window->ApplyReplace({.find = "img", .with = "images/img"}, false));
        List().viewport()->repaint();
    }
}

void ReplaceBaseline(benchmark::State& state) {
    for (auto _ : state) {
        Refill(state);
        for (int row = 0; row < kActionSlots; ++row) {
            EditAndSet(row, QStringLiteral("images/img%1").arg(row + 1), QString());
        }
        List().viewport()->repaint();
        Check(state, List().Rows()->Row(kActionSlots - 1).Image == "images/img501");
    }
}

void MultiplyOurs(benchmark::State& state) {
    TimeRequest request{.operation = TimeOperation::Multiply};
    request.factor = *ParseTimeFactor("1.5");
    const std::vector<int> rows = AllRows();
    for (auto _ : state) {
        Refill(state);
        Check(state, g_ui->window->ApplyTimes(rows, request));
        List().viewport()->repaint();
    }
}

void MultiplyBaseline(benchmark::State& state) {
    for (auto _ : state) {
        Refill(state);
        for (int row = 0; row < kActionSlots; ++row) {
            EditAndSet(row, QString(), QString::number((row + 1) * 1500));
        }
        List().viewport()->repaint();
        Check(state, List().Rows()->Row(kActionSlots - 1).Time == "751500");
    }
}

}  // namespace

BENCHMARK(PasteOurs)->Name("ListPaste501/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(PasteBaseline)->Name("ListPaste501/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(ReplaceOurs)->Name("ListReplace501/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(ReplaceBaseline)->Name("ListReplace501/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(MultiplyOurs)->Name("ListMultiply501/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(MultiplyBaseline)->Name("ListMultiply501/baseline")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_ui = std::make_unique<WindowUnderTest>(SampleRecord(kActionSlots));
    const int result = RunRatioBenchmarks(argc, argv);
    g_ui.reset();
    return result;
}
