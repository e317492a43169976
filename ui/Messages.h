// Every sentence the user reads, worded once. The core reports kinds and what they are about;
// this unit turns them into Japanese, so that each message has one wording wherever it is shown.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "Numbers.h"
#include "Output.h"
#include "PageRun.h"
#include "ScriptImport.h"
#include "basMain.h"

class FileError;

// Files

// Why it failed, without the file's name: the kind's own sentence, naming the folder when the
// failure is the folder's, or the system's own reason in parentheses (Kind::System).
QString FileErrorReasonText(const FileError& error);

// Reading the settings back from the two scripts at start

// "設定ファイルがありません。zav_const.js と zav_action.js から設定を読み込みますか？"
QString ImportQuestionText(ImportOffer offer);

// One line per finding, "where: found → used" as the start-up notice of the settings file has
// it, after a heading that says the template's values are used for these. Long lists end in a
// count of the rest.
QString ImportNoticeText(const std::vector<ImportFinding>& findings);

// The output command and the action list

// "アクション 3 行目の メッセージ": an action's row, with the list's caption of the column when
// there is one.
QString ActionRowLabel(int row, const QString& column = {});

// A number box that is empty, no number or out of its range (width), with the range to use.
QString NumberProblemText(const QString& label, const QString& text, NumberProblem problem, IntWidth width);

// The list holds more rows than the output can store.
QString TooManyActionsText(int rows);

// "セット" on a full list: no row is added.
QString ActionListFullText();

// Why the output wrote nothing, for a refusal of the core; label: the window's name of the
// text it names (a field's label or ActionRowLabel), empty for a text that is none of the window's.
QString OutputRefusalText(const OutputRefusal& refusal, const QString& label);

// How far a failed write came: the file and the reason, and which files were written.
QString WriteFailureText(const OutputReport& report);

QString OutputDoneText();

// Asked before the window closes: nothing is saved without the output.
QString ExitQuestionText();

// The start

// The box that tells about the settings file as the start read it: the encoding the file was
// read in, then what the load repaired, one line per finding, "key: found → used". Long lists
// end in a count of the rest.
QString LoadNoticeText(const SettingsLoad& load);

// Asked for a file without a byte-order mark whose bytes are valid UTF-8.
QString ReadAsUtf8QuestionText();

// The settings file could not be created or read: the window opens with the template's values.
QString SettingsFileProblemText(const FileError& error);

// The folder could not be locked or cleaned up; locked: the lock was taken all the same.
QString FolderPreparationText(const FileError& error, bool locked);

// The first start in a folder chosen for the user names it.
QString FolderIntroText(const std::string& folder);

// Another instance holds the folder.
QString FolderInUseText();

// The command line (lines for standard output and standard error)

// Which folder serves when the command line names none, as each system chooses it.
enum class DefaultFolderRule {
    ExecutableFolder,                      // the executable's folder (Windows)
    WritableExecutableFolderElseUserData,  // that folder while it is writable and no install
                                           // folder, else the per-user data folder (Linux)
};

// The usage of --help; appId: the program's id, which names the per-user data folder; rule: the
// folder rule of the system the program runs on.
QString HelpText(const QString& appId, DefaultFolderRule rule);
QString VersionText(const QString& version);

// An error line, with the hint to --help; what: UnknownOptionText and the like, or Qt's own text.
QString CommandLineErrorText(const QString& what);
QString UnknownOptionText(const QString& name);
QString TooManyFoldersText(const QStringList& folders);
QString EmptyFolderText();

// The start notice: which folder holds the files.
QString FolderNoticeText(const std::string& folder);

// A line on standard error from the program: "zav_setting: " and the reason.
QString ProgramLineText(const QString& reason);

// The action list's context menu and the row being edited

// 「編集中」: the accessible description of the row that the editor was loaded from.
QString EditedRowDescription();

// The commands of the action list's context menu, in the menu's order.
enum class ListCommand { MoveUp, MoveDown, InsertBefore, Copy, Edit, Delete, SelectAll, Undo, Redo };
// The menu caption of the command (its keys are shown beside it by the menu).
QString ListCommandCaption(ListCommand command);

// A FOLDER argument that names nothing, or something that is no folder (the path as given):
// the reason alone, for a box, and after ProgramLineText on standard error.
QString FolderMissingReason(const std::string& path);
QString NotAFolderReason(const std::string& path);

// The command line: the folder rule of --help on each system

// The lines of --help that say which folder serves when none is given, indented under the
// argument: the executable's folder, or that folder while it is writable, else (and for an
// installed program) the per-user data folder of appId.
QString DefaultFolderHelpText(const QString& appId, DefaultFolderRule rule);

// Reading the scripts in a child process

// "スクリプトを読み取れませんでした（時間切れ）" and so on, for the kinds Reader*.
QString ImportReaderText(ImportFinding::Kind kind);

// What was wrong with a text read back (BadText, TooLong) and what is used instead.
QString ImportTextProblemText(const ImportFinding& finding);

// An action whose line does not run, read from the line as it stands (AsWritten).
QString ImportAsWrittenText(const ImportFinding& finding);

// Bounds of the start's notices: a box with more lines, or longer values, would not fit the
// screen. A longer list ends in "ほか N 件".
inline constexpr std::size_t kNoticeLines = 20;
inline constexpr qsizetype kNoticeValueChars = 40;

// value cut to kNoticeValueChars characters, "…" after a cut.
QString NoticeValueText(const QString& value);

// The output's run of what it writes

// "Action 3 の表示時間「abc」はページで実行するとエラーになります（ReferenceError: …）。このまま出力しますか？"
QString PageThrowsQuestionText(const PageRunProblem& problem);

// Why nothing was written: the scripts did not end (TimedOut), took all memory or crashed.
QString PageRunRefusalText(PageRunProblem::Kind kind);

// A script larger than the import reads (TooLarge).
QString ImportTooLargeText(ScriptFile script);
