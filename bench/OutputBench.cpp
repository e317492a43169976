// The output command with 501 actions, from the click to the three files written, beside
// replacing the same three files with the same bytes (the same flush, rename and folder sync),
// so that the ratio shows what reading the window, converting, encoding and checking add to
// the writes themselves. Lines whose texts are plain need no engine; the cost of compiling
// every line, when every text holds an escaped quote, is shown on its own
// (Output/check_every_line), and so is the page's run of the two scripts in the script child,
// which an output makes when a time is an expression (Output/run_as_page).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

#include "ActionScript.h"
#include "CommandsTestSupport.h"
#include "ConstScript.h"
#include "FileIo.h"
#include "MessageBox.h"
#include "Messages.h"
#include "RatioMain.h"
#include "PageRun.h"
#include "ScriptCheck.h"
#include "ScriptChildEntry.h"

namespace {

const std::vector<std::string> kOutputFiles{"zav_setting.ini", "zav_const.js", "zav_action.js"};

WindowUnderTest* g_ui = nullptr;

bool OutputOnce() {
    MessageBoxTesting::Reset();
    MessageBoxTesting::QueueAnswer(MessageAnswer::Ok);
    g_ui->window->cmdCreateScript->click();
    return MessageBoxTesting::ShownTexts() == QStringList{OutputDoneText(ProgramFolder())};
}

void OutputOurs(benchmark::State& state) {
    for (auto _ : state) {
        if (!OutputOnce()) {
            state.SkipWithError("the output command did not report success");
            return;
        }
    }
}

void OutputBaseline(benchmark::State& state) {
    std::vector<std::string> bytes;
    for (const std::string& name : kOutputFiles) bytes.push_back(ReadWholeFile(g_ui->File(name), kTestFileLimit).value_or(""));
    for (auto _ : state) {
        for (std::size_t i = 0; i < kOutputFiles.size(); ++i)
            ReplaceFileAtomically(g_ui->File(kOutputFiles[i]), bytes[i]);
        SyncFolder(g_ui->folder.Path());
    }
}

// Every text holds \" , so every constants line and all 501 action lines are compiled.
void CheckEveryLine(benchmark::State& state) {
    SettingsRecord record = g_ui->record;
    for (const SettingKey& key : kSettingKeys) {
        if (key.type == FieldType::Text && key.form == StoredForm::Quoted) record.*key.text += "\\\"";
    }
    for (int n = 0; n < record.ZAV_Pet_Action_Count; ++n)
        record.ActionTable[static_cast<std::size_t>(n)].Image += "\\\"";
    const std::string constBytes = BuildConstScript(record);
    const std::string actionBytes = BuildActionScript(record);
    for (auto _ : state) {
        if (CheckScripts(record, constBytes, actionBytes)) {
            state.SkipWithError("a script line did not compile");
            return;
        }
    }
}

// Every time is an expression, so the output runs both scripts as the page does, in the child.
void RunEveryTimeAsPage(benchmark::State& state) {
    SettingsRecord record = g_ui->record;
    for (int n = 0; n < record.ZAV_Pet_Action_Count; ++n)
        record.ActionTable[static_cast<std::size_t>(n)].Time = "1000 + 1";
    const std::string constBytes = BuildConstScript(record);
    const std::string actionBytes = BuildActionScript(record);
    for (auto _ : state) {
        if (RunAsPage(record, constBytes, actionBytes)) {
            state.SkipWithError("the scripts did not run as the page runs them");
            return;
        }
    }
}

}  // namespace

BENCHMARK(OutputOurs)->Name("Output/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(OutputBaseline)->Name("Output/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(CheckEveryLine)->Name("Output/check_every_line")->Unit(benchmark::kMillisecond);
BENCHMARK(RunEveryTimeAsPage)->Name("Output/run_as_page")->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    EnterScriptChildIfAsked();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    WindowUnderTest ui(SampleRecord(kActionSlots));
    g_ui = &ui;
    // The first output writes the files the baseline replaces.
    if (!OutputOnce()) return 1;
    return RunRatioBenchmarks(argc, argv);
}
