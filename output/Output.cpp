#include "Output.h"

#include <algorithm>

#include "ActionScript.h"
#include "ConstScript.h"
#include "Cp932.h"
#include "FileIo.h"
#include "Profile.h"
#include "ScriptChild.h"
#include "ScriptImport.h"
#include "StackThread.h"
#include "basINI.h"
#include "basMain.h"

namespace {

OutputRefusal Refusal(OutputRefusal::Kind kind) { return OutputRefusal{.kind = kind}; }

OutputRefusal EncodeRefusal(const EncodeError& error) {
    OutputRefusal refusal =
        Refusal(error.IsLineBreak() ? OutputRefusal::Kind::LineBreak : OutputRefusal::Kind::Unencodable);
    refusal.place = error.Place();
    refusal.text = error.Character();
    return refusal;
}

// The text the failing line carries, for the message.
std::string ProblemText(const SettingsRecord& record, const FieldPlace& place) {
    if (place.key) return FieldText(record, *place.key);
    if (place.action == 0 || !place.field) return {};
    return record.ActionTable[static_cast<std::size_t>(place.action - 1)].*KeyOf(*place.field).member;
}

OutputRefusal SyntaxRefusal(const SettingsRecord& record, const ScriptProblem& problem) {
    OutputRefusal refusal = Refusal(OutputRefusal::Kind::ScriptSyntax);
    refusal.place = problem.place;
    refusal.text = ProblemText(record, problem.place);
    refusal.script = problem.script;
    refusal.line = problem.line;
    refusal.reason = problem.reason;
    return refusal;
}

// The files the output is about to replace, as one pending generation; none when no file there
// would change (a file that is missing is only created). The files that stay as they are go
// into it too, so that a generation is a whole set.
std::optional<SiteState::Pending> KeepReplacedFiles(const OutputFiles& files, SiteState& keep,
                                                    StateClock::time_point now) {
    std::vector<SiteState::KeptFile> kept;
    bool changes = false;
    for (const OutputFile& file : files.InOrder()) {
        // A file larger than all that is kept cannot be kept: the output then asks.
        std::optional<std::string> bytes = ReadWholeFile(file.path, kKeptBytes);
        if (!bytes) continue;
        changes = changes || *bytes != file.bytes;
        const std::size_t cut = file.path.find_last_of("/\\");
        kept.push_back({cut == std::string::npos ? file.path : file.path.substr(cut + 1), std::move(*bytes)});
    }
    if (kept.empty() || !changes) return std::nullopt;
    return keep.BeginGeneration(kept, now);
}

// The first text that the settings file would not give back whole: a read stops at
// kMaxValueBytes of CP932, and the next output would save what was cut.
std::optional<OutputRefusal> LongTextRefusal(const SettingsRecord& record) {
    const auto tooLong = [](const std::string& text, const FieldPlace& place) -> std::optional<OutputRefusal> {
        if (text.size() <= kMaxValueBytes) return std::nullopt;  // UTF-8 is never shorter than CP932
        const std::optional<std::string> bytes = TryEncodeCp932(text);
        if (!bytes || bytes->size() <= kMaxValueBytes) return std::nullopt;
        OutputRefusal refusal = Refusal(OutputRefusal::Kind::TooLong);
        refusal.place = place;
        refusal.count = static_cast<int>(bytes->size());
        return refusal;
    };
    for (const SettingKey& key : kSettingKeys) {
        if (key.type != FieldType::Text) continue;
        if (auto refusal = tooLong(record.*key.text, FieldPlace::Setting(key))) return refusal;
    }
    for (int n = 1; n <= record.ZAV_Pet_Action_Count && n <= kActionSlots; ++n) {
        const ActionEntry& entry = record.ActionTable[static_cast<std::size_t>(n - 1)];
        for (const ActionKey& key : kActionKeys) {
            if (auto refusal = tooLong(entry.*key.member, FieldPlace::Action(n, FieldOf(key)))) return refusal;
        }
    }
    return std::nullopt;
}

// The actions an action script lists: its lines "this.Action<n> = ...", as BeActions holds them.
int ListedActions(std::string_view script) {
    int actions = 0;
    std::size_t start = 0;
    while (start < script.size()) {
        std::size_t end = script.find('\n', start);
        if (end == std::string_view::npos) end = script.size();
        std::string_view line = script.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (!line.starts_with("this.Action")) continue;
        line.remove_prefix(std::string_view("this.Action").size());
        std::size_t digits = 0;
        while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
        if (digits == 0) continue;
        line.remove_prefix(digits);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (line.starts_with("=")) ++actions;
    }
    return actions;
}

}  // namespace

std::vector<ForeignScript> ForeignScripts(const SettingsRecord& record) {
    std::vector<ForeignScript> foreign;
    try {
        const std::string ours[] = {BuildConstScript(record), BuildActionScript(record)};
        const std::string paths[] = {ConstScriptPath(), ActionScriptPath()};
        for (int i = 0; i < 2; ++i) {
            const std::optional<std::string> there = ReadWholeFile(paths[i], kMaxScriptBytes);
            if (!there || *there == ours[i]) continue;
            foreign.push_back({paths[i], i == 1 ? ListedActions(*there) : 0});
        }
    } catch (const ZavError&) {
        return {};
    }
    return foreign;
}

std::array<std::string, 3> OutputPaths() { return {IniFilePath(), ConstScriptPath(), ActionScriptPath()}; }

std::vector<LeavingLink> LinksLeavingFolder() {
    std::vector<LeavingLink> links;
    for (const std::string& path : OutputPaths()) {
        if (std::optional<std::string> target = LinkTargetOutsideFolder(path))
            links.push_back({path, *std::move(target)});
    }
    return links;
}

EncodedOutput EncodeOutput(const SettingsRecord& record, const std::optional<FileError>& loadFailure) {
    if (loadFailure) {
        OutputRefusal refusal = Refusal(OutputRefusal::Kind::LoadFailed);
        refusal.file = loadFailure;
        return refusal;
    }
    OutputFiles files;
    try {
        // Before the settings file is read: a count the table cannot hold is told first.
        CheckActionCount(record);
        // Reads the settings file, then encodes the record into it.
        files.settings = {IniFilePath(), EncodeSettingsFile(record)};
        files.constScript = {ConstScriptPath(), BuildConstScript(record)};
        files.actionScript = {ActionScriptPath(), BuildActionScript(record)};
    } catch (const ActionCountError& error) {
        OutputRefusal refusal = Refusal(OutputRefusal::Kind::TooManyActions);
        refusal.count = error.Count();
        return refusal;
    } catch (const EncodeError& error) {
        return EncodeRefusal(error);
    } catch (const FileError& error) {
        OutputRefusal refusal = Refusal(OutputRefusal::Kind::Unreadable);
        refusal.file = error;
        return refusal;
    }
    if (std::optional<OutputRefusal> refusal = LongTextRefusal(record)) return std::move(*refusal);
    // The engine's compiler recurses with the nesting of a text; its own limits, not the main
    // thread's stack (2 MiB on Windows), are to stop it.
    std::optional<ScriptProblem> problem;
    RunWithStack(kScriptStack,
                 [&] { problem = CheckScripts(record, files.constScript.bytes, files.actionScript.bytes); });
    if (problem) return SyntaxRefusal(record, *problem);
    return files;
}

PreparedOutput PrepareOutput(const SettingsRecord& record, const std::optional<FileError>& loadFailure,
                             std::chrono::milliseconds pageDeadline) {
    EncodedOutput encoded = EncodeOutput(record, loadFailure);
    if (auto* refusal = std::get_if<OutputRefusal>(&encoded)) return std::move(*refusal);
    OutputFiles& files = std::get<OutputFiles>(encoded);
    std::optional<PageRunProblem> run =
        RunAsPage(record, files.constScript.bytes, files.actionScript.bytes, pageDeadline);
    if (!run) return std::move(files);
    if (run->kind == PageRunProblem::Kind::Throws) return OutputQuestion{std::move(*run), std::move(files)};
    OutputRefusal refusal = Refusal(OutputRefusal::Kind::PageRun);
    refusal.pageRun = run->kind;
    return refusal;
}

OutputReport WriteOutput(const OutputFiles& files, OutsideLink outside, SiteState* keep, StateClock::time_point now) {
    OutputReport report;
    try {
        for (const OutputFile& file : files.InOrder()) CheckReplaceable(file.path, outside);
    } catch (const FileError& error) {
        report.stage = OutputReport::Stage::Check;
        report.failure = error;
        return report;
    }
    std::optional<SiteState::Pending> generation;
    if (keep) {
        try {
            generation = KeepReplacedFiles(files, *keep, now);
        } catch (const FileError& error) {
            report.stage = OutputReport::Stage::Keep;
            report.failure = error;
            return report;
        }
    }
    std::vector<std::string> folders;
    for (const OutputFile& file : files.InOrder()) {
        try {
            ReplaceFileAtomically(file.path, file.bytes, outside);
        } catch (const FileError& error) {
            report.stage = OutputReport::Stage::Replace;
            report.failure = error;
            break;
        }
        report.written.push_back(file.path);
        std::string folder = ReplacedFolder(file.path);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(std::move(folder));
    }
    try {
        for (const std::string& folder : folders) SyncFolder(folder);
    } catch (const FileError& error) {
        // After a failed replacement that failure is the one to tell; the sync was for the files
        // already replaced, which the report names either way.
        if (report.stage == OutputReport::Stage::Done) {
            report.stage = OutputReport::Stage::Sync;
            report.failure = error;
        }
    }
    if (generation && report.stage == OutputReport::Stage::Done) {
        try {
            keep->CommitGeneration(*generation);
            report.kept = true;
        } catch (const FileError&) {
            // The output itself is done; the files it replaced stay only where they were kept.
        }
    } else if (generation) {
        keep->DropGeneration(*generation);
    }
    return report;
}
