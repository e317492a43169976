/*
 * Turns a settings record into the bytes of the settings file and the two scripts, then puts them
 * on disk. EncodeOutput builds the three in memory and compiles the scripts as a check; it returns
 * either the complete set or one refusal that says what stopped it. WriteOutput takes such a set,
 * tests the targets, replaces them one after another and syncs their folders, and its report tells
 * how far it got.
 */
#include "Output.h"

#include <algorithm>

#include "ActionScript.h"
#include "ConstScript.h"
#include "FileIo.h"
#include "basINI.h"
#include "basMain.h"

namespace {

// The initialiser goes by position, so it must follow the order of OutputRefusal's fields; callers
// then fill in what their kind needs.
OutputRefusal Refusal(OutputRefusal::Kind kind) { return OutputRefusal{kind, {}, 0, {}, {}, 0, 0, {}, {}}; }

OutputRefusal EncodeRefusal(const EncodeError& error) {
    // AppendScriptText reports a line break as the single character it met, so a CR LF pair
    // arrives here as "\r" alone.
    const bool lineBreak = error.Character() == "\r" || error.Character() == "\n";
    OutputRefusal refusal = Refusal(lineBreak ? OutputRefusal::Kind::LineBreak : OutputRefusal::Kind::Unencodable);
    refusal.field = error.Field();
    refusal.action = error.Action();
    refusal.text = error.Character();
    refusal.reason = error.what();
    return refusal;
}

// The text the failing line carries, for the message.
std::string ProblemText(const SettingsRecord& record, const ScriptProblem& problem) {
    // An empty field means that no one text was found to break the line, so there is none to
    // quote.
    if (problem.field.empty()) return {};
    if (problem.action == 0) {
        const SettingKey* key = FindSettingKey(problem.field);
        return key ? FieldText(record, *key) : std::string();
    }
    // Action numbers start at 1 and the table at 0: action 3 is ActionTable[2].
    const ActionEntry& entry = record.ActionTable[static_cast<std::size_t>(problem.action - 1)];
    for (const ActionKey& key : kActionKeys) {
        if (key.field == problem.field) return entry.*key.member;
    }
    return {};
}

OutputRefusal SyntaxRefusal(const SettingsRecord& record, const ScriptProblem& problem) {
    OutputRefusal refusal = Refusal(OutputRefusal::Kind::ScriptSyntax);
    refusal.field = problem.field;
    refusal.action = problem.action;
    refusal.text = ProblemText(record, problem);
    refusal.script = problem.script;
    refusal.line = problem.line;
    refusal.reason = problem.reason;
    return refusal;
}

}  // namespace

EncodedOutput EncodeOutput(const SettingsRecord& record, const std::optional<FileError>& loadFailure) {
    if (loadFailure) {
        OutputRefusal refusal = Refusal(OutputRefusal::Kind::LoadFailed);
        refusal.file = loadFailure;
        return refusal;
    }
    // A count of exactly kActionSlots still passes.
    if (record.ZAV_Pet_Action_Count > kActionSlots) {
        OutputRefusal refusal = Refusal(OutputRefusal::Kind::TooManyActions);
        refusal.count = record.ZAV_Pet_Action_Count;
        return refusal;
    }
    OutputFiles files;
    try {
        // The slots have fixed meanings: the script check below takes 1 and 2 as the constants and
        // the action script, and WriteOutput replaces the files in this order.
        files[0] = {IniFilePath(), EncodeSettingsFile(record)};
        files[1] = {ConstScriptPath(), BuildConstScript(record)};
        files[2] = {ActionScriptPath(), BuildActionScript(record)};
    } catch (const EncodeError& error) {
        return EncodeRefusal(error);
    } catch (const FileError& error) {
        OutputRefusal refusal = Refusal(OutputRefusal::Kind::Unreadable);
        refusal.file = error;
        return refusal;
    } catch (const ZavError& error) {
        // Handlers are tried from the top, so this general one stands last and gets only what the
        // two before it did not take.
        OutputRefusal refusal = Refusal(OutputRefusal::Kind::Other);
        refusal.reason = error.what();
        return refusal;
    }
    if (const std::optional<ScriptProblem> problem = CheckScripts(record, files[1].bytes, files[2].bytes)) {
        return SyntaxRefusal(record, *problem);
    }
    return files;
}

OutputReport WriteOutput(const OutputFiles& files) {
    OutputReport report;
    try {
        // The targets are all tested before the first is replaced, so a refusal here leaves the
        // three files as they were.
        for (const OutputFile& file : files) CheckReplaceable(file.path);
    } catch (const FileError& error) {
        report.stage = OutputReport::Stage::Check;
        report.failure = error;
        return report;
    }
    std::vector<std::string> folders;
    for (const OutputFile& file : files) {
        try {
            ReplaceFileAtomically(file.path, file.bytes);
        } catch (const FileError& error) {
            report.stage = OutputReport::Stage::Replace;
            report.failure = error;
            // Files already replaced stay replaced: if the third fails, written names the first
            // two. Leaving only the loop lets their folders still be synced below.
            break;
        }
        report.written.push_back(file.path);
        std::string folder = ReplacedFolder(file.path);
        // Files that share a folder cause one sync, not one each.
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
    return report;
}
