/*
 * Passes the two scripts, as bytes or as paths, to a child process in one request and turns the
 * child's outcome into a record with findings. The parent runs no script itself: both import
 * functions end in RunImport, which waits for the child. Whether to offer an import at all is
 * decided separately, by comparing file bytes with what the template would write.
 */
#include "ScriptImport.h"

#include "ActionScript.h"
#include "ConstScript.h"
#include "Errors.h"
#include "FileIo.h"
#include "ImportAnswer.h"
#include "ReadWithin.h"
#include "ScriptChild.h"
#include "basINI.h"
#include "basMain.h"

using Kind = ImportFinding::Kind;

// Failure comes in two forms: an empty result from ReadWholeFile gives a finding without a file
// error, a thrown FileError gives one that carries the error and its reason. Either way exactly
// one finding is added and nullopt returned.
std::optional<std::string> ReadScriptFile(const std::string& path, ScriptFile script,
                                          std::vector<ImportFinding>& findings) {
    ImportFinding finding{.kind = Kind::Unreadable, .script = script};
    try {
        std::optional<std::string> bytes = ReadWholeFile(path, kMaxScriptBytes);
        if (!bytes) findings.push_back(finding);
        return bytes;
    } catch (const FileError& error) {
        if (error.GetKind() == FileError::Kind::TooLarge) finding.kind = Kind::TooLarge;
        finding.found = error.Reason();
        finding.file = error;
        findings.push_back(finding);
        return std::nullopt;
    }
}

namespace {

ImportResult RunImport(ImportRequest request) {
    const ChildOutcome outcome = RunScriptChild(WriteRequest(request), request.deadline);
    return ReadAnswer(outcome);
}

}  // namespace

// An absent script stays unset in the request, while an empty one is sent as an empty string, so
// the two remain distinct. The start is taken before the bytes are copied.
ImportResult ImportScripts(std::optional<std::string_view> constBytes, std::optional<std::string_view> actionBytes,
                           std::chrono::milliseconds deadline) {
    ImportRequest request{.start = std::chrono::steady_clock::now(), .deadline = deadline};
    if (constBytes) request.constBytes = std::string(*constBytes);
    if (actionBytes) request.actionBytes = std::string(*actionBytes);
    return RunImport(std::move(request));
}

ImportResult ImportScriptFiles(std::chrono::milliseconds deadline) {
    return RunImport({.constPath = ConstScriptPath(),
                      .actionPath = ActionScriptPath(),
                      .start = std::chrono::steady_clock::now(),
                      .deadline = deadline});
}

ImportOffer OfferedImport() {
    if (!FileExists(ConstScriptPath()) || !FileExists(ActionScriptPath())) return ImportOffer::None;
    const std::optional<std::string> settings = ReadSettingsFile();
    if (!settings) return ImportOffer::NoSettingsFile;
    // The comparison is byte for byte, so a single changed character in the settings file ends the
    // offer.
    if (*settings != DefaultIniBytes()) return ImportOffer::None;
    // Scripts written from the template itself hold nothing the template file does not.
    // A script is read no further than the template's own; one that cannot be read, or does not
    // answer within the start's deadline, is not the template's (the import then tells why).
    const SettingsRecord firstRun = TemplateRecord();
    const auto holds = [](const std::string& path, const std::string& bytes) {
        try {
            const auto read = ReadWholeFileWithin(path, bytes.size());
            return read && *read == bytes;
        } catch (const FileError&) {
            return false;
        }
    };
    // Both scripts must match; when the first differs, the second is neither built nor read.
    const bool templateScripts = holds(ConstScriptPath(), BuildConstScript(firstRun)) &&
                                 holds(ActionScriptPath(), BuildActionScript(firstRun));
    return templateScripts ? ImportOffer::None : ImportOffer::TemplateOnly;
}
