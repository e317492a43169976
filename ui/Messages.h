// Every sentence the user reads, worded once. The core reports kinds and what they are about;
// this unit turns them into Japanese, so that each message has one wording wherever it is shown.
//
// Glossary: one spelling for each word, in every message below.
//   フォルダー   the folder (never フォルダ)
//   メモリー     memory (never メモリ)
//   件          the counter for actions, lines and findings (never 個)
//   アクション N 行目 / アクション N 行目の列名
//               an action's place, as the list shows it: its row number, then the list's
//               caption of the column. ActionRowLabel words it; nothing else does.
//   スクリプト出力  the command that saves the settings file and writes the two scripts
//
// The messages follow the screens in the order a user meets them: the command line, the start,
// the window and its list, the output, the exit. What several screens share comes first.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

#include "BulkReplace.h"
#include "BulkTimes.h"
#include "CellText.h"
#include "Finding.h"
#include "Numbers.h"
#include "Output.h"
#include "PageRun.h"
#include "ScriptImport.h"
#include "basMain.h"

#include "Draft.h"

class FileError;

// ---- Shared by several screens ----

// A file's size for the user: bytes with grouping, and MiB or GiB beside a large one.
QString SizeText(std::uint64_t bytes);

// Why a file operation failed, without the file's name: the kind's own sentence, naming the
// folder when the failure is the folder's, or the system's own reason in parentheses
// (Kind::System).
QString FileErrorReasonText(const FileError& error);

// The list's caption of the field's column: 画像, メッセージ, 移動, 表示時間.
QString ActionColumnCaption(ActionField field);

// An action's place as the list shows it, the one wording of every message: "アクション 3 行目",
// and with a field "アクション 3 行目のメッセージ".
QString ActionRowLabel(int row);
QString ActionRowLabel(int row, ActionField field);

// Bounds of the start's notices: a box with more lines, or longer values, would not fit the
// screen. A longer list ends in "ほか N 件".
inline constexpr std::size_t kNoticeLines = 20;
inline constexpr qsizetype kNoticeValueChars = 40;

// text with its line breaks (CR LF, CR, LF, U+2028 and the like) shown as "⏎", cut to
// kNoticeValueChars characters, "…" after a cut.
QString NoticeValueText(const QString& text);

// ---- The command line (lines for standard output and standard error) ----

// The usage of --help; defaultFolderLines: the lines that say which folder serves when the
// command line names none (ExecutableFolderLines or UserDataFolderLines).
QString UsageText(const QString& defaultFolderLines);

// Those lines, indented under the argument: the executable's folder; or that folder while it is
// writable, else (and for an installed program) the per-user data folder of appId.
QString ExecutableFolderLines();
QString UserDataFolderLines(const QString& appId);

QString VersionText(const QString& version);

// An error line, with the hint to --help; what: UnknownOptionText and the like, or Qt's own text.
QString CommandLineErrorText(const QString& what);
QString UnknownOptionText(const QString& name);
QString TooManyFoldersText(const QStringList& folders);
QString EmptyFolderText();

// A FOLDER argument that names nothing, or something that is no folder (the path as given):
// the reason alone, for a box, and after ProgramLineText on standard error.
QString FolderMissingReason(const std::string& path);
QString NotAFolderReason(const std::string& path);

// A line on standard error from the program: "zav_setting: " and the reason.
QString ProgramLineText(const QString& reason);

// The start notice: which folder holds the files.
QString FolderNoticeText(const std::string& folder);

// ---- The start: the folder ----

// The first start in a folder chosen for the user names it.
QString FolderIntroText(const std::string& folder);

// Another instance holds the folder.
QString FolderInUseText(const std::string& folder);

// The program ends on an error it could not handle: memory ran out, or detail (English, from the
// system or a library; may be empty) says what went wrong.
QString UnexpectedEndText(bool outOfMemory, const std::string& detail);

// The folder could not be locked or cleaned up; locked: the lock was taken all the same.
QString FolderPreparationText(const FileError& error, bool locked);

// ---- The start: the settings file ----

// The settings file could not be created or read: the window opens with the template's values.
QString SettingsFileProblemText(const FileError& error);

// Asked for a file without a byte-order mark whose bytes are valid UTF-8, in folder.
QString ReadAsUtf8QuestionText(const std::string& folder);
// After いいえ to it, under the notice of the load: how to read the file as UTF-8 after all.
QString ReadAsUtf8HintText();

// The box that tells about the settings file as the start read it: the encoding the file was
// read in, then what the load repaired, one line per finding, "key: found → used". Long lists
// end in a count of the rest.
QString LoadNoticeText(const SettingsLoad& load);

// ---- The start: reading the settings back from the two scripts ----

// "フォルダー「…」に設定ファイル zav_setting.ini がありません。同じフォルダーの zav_const.js と
// zav_action.js から設定を読み込みますか？"
QString ImportQuestionText(ImportOffer offer, const std::string& folder);

// What the import read, and that it is only in the window until スクリプト出力 saves it; then
// one line per finding, "where: found → used" as the start-up notice of the settings file has
// it, the corrections (values read and changed to fit) apart from what could not be read (the
// template's values are used for these). Long lists end in a count of the rest. With no
// findings the heading alone, for a short information box.
QString ImportNoticeText(const std::vector<ImportFinding>& findings);

// The lines of that notice that have their own wording:
// "スクリプトを読み取れませんでした（時間切れ）" and so on, for the kinds Reader*;
QString ImportReaderText(ImportFinding::Kind kind);
// what was wrong with a text read back (BadText, TooLong) and what is used instead;
QString ImportTextProblemText(const ImportFinding& finding);
// an action whose line does not run, read from the line as it stands (AsWritten);
QString ImportAsWrittenText(const ImportFinding& finding);
// A script larger than the import reads (TooLarge), with its size when it is known.
QString ImportTooLargeText(const ImportFinding& finding);

// ---- The window: its number boxes ----

// A number box that is empty, no number or out of its range, with the range the box holds
// (least to most: its field's, narrowed by its typing limit).
QString NumberProblemText(const QString& label, const QString& text, NumberProblem problem, std::int64_t least,
                          std::int64_t most);

// ---- The window: the action list ----

// "セット" on a full list: no row is added.
QString ActionListFullText();

// The list's greyed hints: "(6000)", the time an empty 表示時間 takes; the meaning of the
// message codes "0", "1" and "2" (empty for any other text).
QString DefaultTimeHint(const QString& time);
QString MessageCodeHint(const std::string& message);

// What a screen reader hears after a row moved: "アクション 3 行目に移動しました: " and the
// row's texts as the list's cells give them (texts, in the columns' order).
QString MovedRowText(int row, const QStringList& texts);

// 「空欄」: what a screen reader says for an empty cell.
QString EmptyCellName();

// 「編集中」: the accessible description of the row that the editor was loaded from.
QString EditedRowDescription();

// The commands of the action list's context menu, in the menu's order.
enum class ListCommand {
    MoveUp,
    MoveDown,
    InsertBefore,
    Copy,
    Edit,
    Delete,
    SelectAll,
    Undo,
    Redo,
    CutCells,
    CopyCells,
    PasteCells,
    Times,
    Replace,
    ExportCsv,
    ImportCsv,
    About
};
// The menu caption of the command (its keys are shown beside it by the menu).
QString ListCommandCaption(ListCommand command);

// ---- The window: the action list on many rows (the clipboard, CSV files, display times, search and replace) ----

// The list's captions and move words as the spreadsheet cells use them.
const CellWords& ListCellWords();

// Why the settings file cannot hold a cell (「改行があります」...).
QString CellProblemText(CellProblem problem);

// The place of a refused cell of pasted or read text: 「3 行目のメッセージ」 (the row of the
// spreadsheet or file, which is no action yet).
QString CellPlaceText(const CellRefusal& refusal);

// Nothing was pasted or read: the refused cells, one a line with its place.
QString PasteRefusedText(const std::vector<CellRefusal>& refusals);
// The clipboard holds no text of rows.
QString PasteEmptyText();

// 「選択 12 件・合計 48.0 秒（空欄は 6000 ミリ秒として）」; defaultTime: none when the
// common action time is no number (empty times then count as nothing).
QString SelectionTimeText(const TimeTotal& total, std::optional<std::int64_t> defaultTime);
// The display-time dialog's texts.
QString TimesDialogTitle();
QString TimesIncludeEmptyText(std::optional<std::int64_t> defaultTime);
// A display time that is no whole number from 0 to kMostTime, or a factor that is no number.
QString TimeValueProblemText();
QString TimeFactorProblemText();
// The common action time is no number, so empty times cannot take part.
QString TimeDefaultProblemText();
// A refused change of times (the row 1-based; 0 for the value itself).
QString TimeRefusedText(TimeProblem problem, int row);
// What the change left alone: empty times and times that are no number (nothing when none).
QString TimesLeftText(int empty, int other);

// The search and replace dialog's texts.
QString ReplaceDialogTitle();
QString ReplaceCountText(int cells, int places);
QString ReplaceNotFoundText();
// A replace that would make a cell the settings file cannot hold (row 1-based).
QString ReplaceRefusedText(CellProblem problem, int row, ActionField field);
QString ReplaceDoneText(int cells, int places);

// CSV files
QString CsvFileFilter();
QString CsvExportTitle();
QString CsvImportTitle();
QString CsvExportDoneText(int rows, const QString& path);
// The file could not be read or written: the path and the reason.
QString CsvFileFailureText(const FileError& failure);
// The file reads as UTF-8 and as CP932: asks whether it is UTF-8.
QString CsvEncodingQuestionText();
// The summary before an import: the rows, whether a header was taken, beyond the output's 501.
QString CsvImportSummaryText(const QString& path, int rows, bool header, int listRows);
QString CsvMissingText(const QString& path);
// The list takes at most most rows (a paste, an import).
QString ListTooLongText(int most);
QString CsvImportReplaceText();
QString CsvImportAppendText();

// ---- The output (スクリプト出力) ----

// The list holds more rows than the output can store.
QString TooManyActionsText(int rows);

// Why the output wrote nothing, for a refusal of the core; label: the window's name of the
// text it names (a field's label or ActionRowLabel), empty for a text that is none of the window's.
QString OutputRefusalText(const OutputRefusal& refusal, const QString& label);

// The output's run of what it writes, asked when a text throws there: "「アクション 3 行目の表示時間」の
// 「abc」は、ページで実行するとエラーになります。", what to type instead, the question, and the
// engine's message last on a line of its own. label: the window's name of the text (a field's
// label or ActionRowLabel), empty when the whole script throws.
QString PageThrowsQuestionText(const PageRunProblem& problem, const QString& label);
// why nothing was written: the scripts did not end (TimedOut), took all memory or crashed.
QString PageRunRefusalText(PageRunProblem::Kind kind);

// How far a failed write came: the file and the reason, and which files were written.
QString WriteFailureText(const OutputReport& report);

// "出力しました。", then on a line of its own the folder and the three files written there.
QString OutputDoneText(const std::string& folder);
// The button of that box that opens the folder in the file manager.
QString OpenFolderCaption();

// The output's failure over a folder that cannot be written: its button and the folder dialog.
QString OtherFolderCaption();
// The folder that could not take the output, chosen again as the other folder.
QString SameFolderChosenText(const std::string& folder);
QString ChooseOutputFolderTitle();

// ---- The about box (F1, and the list's context menu) ----

// The program's name and version, the folder of its files, its licence and where its source is.
QString AboutText(const std::string& folder);

// Asked before the output writes through links that lead out of the folder: each file and where
// it leads; the default answer writes nothing.
QString LeavingLinksQuestionText(const std::vector<LeavingLink>& links);

// The start found files of the folder that are links leading out of it.
QString LeavingLinksNoticeText(const std::vector<LeavingLink>& links);

// ---- The exit ----

// Asked before the window closes: nothing is saved without the output.
QString ExitQuestionText();

// ---- The site check: the check window, the tooltips of the boxes and --check ----
// (the findings come from check/; these are their words)

// The kind's short name for the check window's column ("見つかりません", "大文字小文字").
QString FindingKindName(Finding::Kind kind);

// What the finding means and what to do, in one or two sentences.
QString FindingText(const Finding& finding);

// Where a finding is, for the check window: the box's label, or "アクション 3 行目の画像"; a page
// finding names the page's file.
QString FindingPlaceText(const Finding& finding, const QString& boxLabel, const QString& pageName);

// A text with its control characters as the Control Pictures (a line break as "␊"), so that a
// reading shows on one line.
QString VisibleControlsText(const QString& text);

// The tooltip's part for findings: one line per finding, "⚠ " and its text.
QString FindingsTooltipText(const std::vector<Finding>& findings);

// One line of --check: "PLACE<TAB>KIND<TAB>VALUE<TAB>説明" and a line end.
QString CheckLineText(const QString& place, const Finding& finding);

// Why --check could not read: the settings file (or a script, or the page) and its reason.
QString CheckReadFailureText(const FileError& error);
QString CheckNothingToReadText(const std::string& folder);
QString CheckImportFailureText(const ImportFinding& finding);
QString CheckPageMissingText(const std::string& page);
QString PageWithoutCheckText();
QString EmptyPageText();

// The check window: its title, its columns, the line when nothing is found.
QString CheckWindowTitle();
QStringList CheckWindowColumns();
QString CheckNothingFoundText();
QString CheckCommandCaption();

// The short help in the tooltip of a box or drop-down, by its objectName; empty for none.
QString BoxHelpText(const QString& objectName);

// The tooltip's pixel size of a picture ("48 × 32 ピクセル"), and the picture that does not read.
QString ImagePixelSizeText(int width, int height);
QString ImageUnreadableText();

// 背景色's context menu and its colour dialog.
QString ChooseColourCaption();
QString ChooseColourTitle();

// ページで確認 (Ctrl+B): its command, the dialog that asks for the page, the page that cannot
// be read, and the note before the browser opens on a window with changes no output wrote.
QString CheckPageCommandCaption();
QString ChoosePageTitle();
QString PageFileFilter();
QString PageUnreadableText(const QString& path, const QString& reason);
QString UnwrittenChangesBeforeBrowserText();
QString BrowserNotOpenedText(const QString& path);

// ---- Drafts and earlier states in the per-user state folder ----

// The local date and time of a moment kept in milliseconds since 1970 UTC: "2027/01/03 12:47".
QString StateTimeText(std::int64_t milliseconds);

// Asked at the start when a draft differs from what the site folder's files hold: はい fills
// the window with it, いいえ keeps it among the earlier states.
QString DraftOfferText(const std::string& siteFolder, std::int64_t savedAt);

// A draft that could not be read was put aside under path: the start goes on without it.
QString DraftSetAsideText(DraftProblem problem, const std::string& path);
QString DraftUnreadableText(const FileError& error);

// The draft cannot be written (once per session): editing goes on, nothing is kept until an output.
QString DraftFailureText(const FileError& error, const std::string& stateFolder);

// The first output over scripts that the loaded settings would not write: each file with its
// actions, that いいえ writes nothing, and where the replaced files are kept (stateFolder; empty
// when there is none).
QString ForeignScriptsQuestionText(const std::vector<ForeignScript>& scripts, const std::string& stateFolder);

// 「以前の状態に戻す…」: the command, its dialog's title and buttons, one line per earlier state
// (its time, whether a draft or the files an output replaced, what it would change: the
// settings by their labels, the actions added, removed and changed), and the box when there
// is none.
QString RestoreCommandCaption();
QString EarlierStatesTitle();
QString RestoreButtonCaption();
QString CancelCaption();
QString EarlierStateLine(bool draft, std::int64_t time, const QStringList& labels, int added, int removed, int changed);
QString NoEarlierStatesText(const std::string& stateFolder);

// The files an output would replace cannot be kept first; asked before anything is written.
QString KeepFailedQuestionText(const FileError& error);
