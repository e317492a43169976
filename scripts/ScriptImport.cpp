#include "ScriptImport.h"

#include <cstdlib>
#include <new>

#include "ActionScript.h"
#include "LimitedChild.h"
#include "ConstScript.h"
#include "Errors.h"
#include "FileIo.h"
#include "ImportAnswer.h"
#include "ReadScripts.h"
#include "basINI.h"
#include "basMain.h"

namespace {

using Kind = ImportFinding::Kind;

// The internal option that makes this program the import's child; no help text names it.
constexpr std::string_view kChildOption = "--zav-internal-read-scripts";

// What the system lets the child have: its address space (the engine's two heaps of
// JsHeap::kDefaultMemoryLimit, the program's libraries and the stack below), and the stack of
// the thread that runs the engine, large enough that the engine's own recursion limits, not
// the stack, stop deeply nested code and regular expressions.
constexpr std::size_t kChildMemory = std::size_t(1) << 30;
constexpr std::size_t kChildStack = std::size_t(64) << 20;
// The most the parent reads: 23 settings and 501 actions of cut texts, with their findings.
constexpr std::size_t kMaxAnswer = std::size_t(64) << 20;

// The child's whole run: the request from standard input, the answer to standard output.
int RunChild() {
    int status = 0;
    RunWithStack(kChildStack, [&status] {
        try {
            const std::optional<ImportRequest> request = ReadRequest(ReadStandardInput());
            if (!request) {
                status = 2;
                return;
            }
            const ImportResult result = ReadScriptsInProcess(request->constBytes, request->actionBytes,
                                                             ReadTimesOf(request->start, request->deadline));
            WriteStandardOutput(WriteAnswer(result));
        } catch (const std::bad_alloc&) {
            status = kOutOfMemoryExit;
        } catch (...) {
            status = 1;
        }
    });
    return status;
}

// The child ends here, before main: whatever program links the import (the tool, a test, a
// benchmark), it starts no window system and runs none of that program's code.
[[maybe_unused]] const bool kStartedAsChild = [] {
    if (StartedWithOption(kChildOption)) std::_Exit(RunChild());
    return false;
}();

std::optional<std::string> ReadScript(const std::string& path, ScriptFile script, std::vector<ImportFinding>& findings) {
    ImportFinding finding{Kind::Unreadable, script, nullptr, 0, std::nullopt, false, {}, {}};
    try {
        std::optional<std::string> bytes = ReadWholeFile(path);
        if (!bytes) findings.push_back(finding);
        return bytes;
    } catch (const FileError& error) {
        finding.found = error.Reason();
        findings.push_back(finding);
        return std::nullopt;
    }
}

}  // namespace

ImportResult ImportScripts(std::optional<std::string_view> constBytes, std::optional<std::string_view> actionBytes,
                           std::chrono::milliseconds deadline) {
    ImportRequest request{std::nullopt, std::nullopt, std::chrono::steady_clock::now(), deadline};
    if (constBytes) request.constBytes = std::string(*constBytes);
    if (actionBytes) request.actionBytes = std::string(*actionBytes);
    const ChildOutcome outcome = RunSelfAsChild(kChildOption, WriteRequest(request),
                                                ChildLimits{deadline, kChildMemory}, kMaxAnswer);
    return ReadAnswer(outcome);
}

ImportResult ImportScriptFiles() {
    std::vector<ImportFinding> findings;
    const std::optional<std::string> constBytes = ReadScript(ConstScriptPath(), ScriptFile::Const, findings);
    const std::optional<std::string> actionBytes = ReadScript(ActionScriptPath(), ScriptFile::Action, findings);
    ImportResult result = ImportScripts(constBytes, actionBytes);
    result.findings.insert(result.findings.begin(), findings.begin(), findings.end());
    return result;
}

ImportOffer OfferedImport() {
    if (!FileExists(ConstScriptPath()) || !FileExists(ActionScriptPath())) return ImportOffer::None;
    const std::optional<std::string> settings = ReadWholeFile(IniFilePath());
    if (!settings) return ImportOffer::NoSettingsFile;
    // One differing byte counts as the user's own settings, which an import must not be offered
    // over.
    if (*settings != DefaultIniBytes()) return ImportOffer::None;
    // Scripts written from the template itself hold nothing the template file does not.
    const SettingsRecord firstRun = TemplateRecord();
    // A nullopt read equals no string, so a script that yields no bytes counts as differing from
    // the template.
    const bool templateScripts = ReadWholeFile(ConstScriptPath()) == BuildConstScript(firstRun) &&
                                 ReadWholeFile(ActionScriptPath()) == BuildActionScript(firstRun);
    return templateScripts ? ImportOffer::None : ImportOffer::TemplateOnly;
}
