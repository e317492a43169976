/*
 * Runs the site check without a window: the folder argument is resolved, the settings are read
 * from the settings file or from the two scripts, and the findings on them and on an optional page
 * are printed together. A folder, settings or page that cannot be read ends the run with one line
 * on standard error and status 2, before any finding is printed.
 */
#include "CheckCommand.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "CommandLine_p.h"
#include "Console.h"
#include "FileError.h"
#include "FileIo.h"
#include "Messages.h"
#include "PageCheck.h"
#include "ActionScript.h"
#include "ConstScript.h"
#include "ScriptImport.h"
#include "SiteCheck.h"
#include "UserLocale.h"
#include "basINI.h"
#include "basMain.h"

namespace {

// Whether anything stands under the name, a dangling or looping symbolic link included: the
// start would try to read it, and so does the check.
bool NameTaken(const std::string& path) {
    // symlink_status does not follow a link, and an error other than absence gives a type that
    // differs from not_found. Such a name counts as taken, so reading it is still tried.
    std::error_code error;
    return std::filesystem::symlink_status(command_line::PathOf(path), error).type() !=
           std::filesystem::file_type::not_found;
}

// A script that could not be read or run as a whole: what the check would look at is then the
// template's, not the site's.
bool IsWholeScriptFailure(const ImportFinding& finding) {
    using Kind = ImportFinding::Kind;
    switch (finding.kind) {
        case Kind::Unreadable:
        case Kind::TooLarge:
        case Kind::ReaderTimedOut:
        case Kind::ReaderOutOfMemory:
        case Kind::ReaderCrashed: return true;
        case Kind::Syntax:
        case Kind::Thrown:
        case Kind::Timeout:
        // These stop the check only without a key, and then only at action 0 or in the action
        // list: no key, action 3 and actionList false lets it go on.
        case Kind::OutOfMemory: return !finding.place.key && (finding.place.action == 0 || finding.actionList);
        default: return false;
    }
}

// The record as the start reads it, or nullopt after a line on standard error.
std::optional<SettingsRecord> ReadRecord(const std::string& folder) {
    SettingsRecord record;
    try {
        // An existing settings file decides the source: the scripts are not tried, even when
        // loading it fails.
        if (NameTaken(IniFilePath())) {
            LoadSettings(record, DecimalSeparator());
            return record;
        }
        if (!NameTaken(ConstScriptPath()) || !NameTaken(ActionScriptPath())) {
            ShowConsoleText(CheckNothingToReadText(folder), true);
            return std::nullopt;
        }
        ImportResult imported = ImportScriptFiles();
        for (const ImportFinding& finding : imported.findings) {
            if (IsWholeScriptFailure(finding)) {
                ShowConsoleText(CheckImportFailureText(finding), true);
                return std::nullopt;
            }
        }
        return std::move(imported.record);
    } catch (const FileError& error) {
        ShowConsoleText(CheckReadFailureText(error), true);
    }
    return std::nullopt;
}

}  // namespace

int RunCheckCommand(const CommandLine& line) {
    const FolderEnvironment environment = CurrentFolderEnvironment();
    const std::string argument = line.folder.isEmpty() ? environment.currentFolder : line.folder.toStdString();
    const FolderChoice choice = FolderFromArgument(argument, environment);
    if (choice.problem != FolderProblem::None) {
        ShowConsoleText(FolderArgumentText(argument, choice.problem), true);
        return 2;
    }
    // Must precede ReadRecord, whose path calls take no folder; its own argument serves only a
    // message.
    SetProgramFolder(choice.path);
    const std::optional<SettingsRecord> record = ReadRecord(choice.path);
    if (!record) return 2;

    std::string imageFolder = choice.path;
    std::optional<std::string> page;
    QString pageName;
    if (!line.page.isEmpty()) {
        // Relative to the current folder, not to FOLDER: from /home/a, index.html means
        // /home/a/index.html. An absolute page replaces the left side.
        const std::string pagePath = command_line::TextOf(
            command_line::PathOf(environment.currentFolder) / command_line::PathOf(line.page.toStdString()));
        try {
            page = ReadWholeFile(pagePath, kPageReadLimit);
        } catch (const FileError& error) {
            ShowConsoleText(CheckReadFailureText(error), true);
            return 2;
        }
        if (!page) {
            ShowConsoleText(CheckPageMissingText(line.page.toStdString()), true);
            return 2;
        }
        // With a page, CheckRecord gets the page's folder for images instead of the settings'
        // folder.
        imageFolder = FolderOf(pagePath);
        pageName = line.page;
    }

    std::vector<Finding> findings = CheckRecord(*record, imageFolder);
    if (page) {
        for (Finding& finding : CheckPage(*page)) findings.push_back(std::move(finding));
    }
    QString text;
    for (const Finding& finding : findings) {
        // A finding without a key name is labelled with the page as it was given.
        const std::string key = PlaceKeyName(finding.place);
        text += CheckLineText(key.empty() ? pageName : QString::fromStdString(key), finding);
    }
    if (!text.isEmpty()) ShowConsoleText(text, false);
    return findings.empty() ? 0 : 1;
}
