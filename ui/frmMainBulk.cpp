// The action list's commands on many rows at once: the clipboard as spreadsheets speak it, CSV
// files, display times and search and replace. Each reaches the list as one step of its undo
// history; the rules of the texts are the core's, this file only asks and shows.
#include "frmMain.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>

#include <limits>

#include "ActionListCommands.h"
#include "ActionListView.h"
#include "Desktop.h"
#include "UserLocale.h"
#include "Errors.h"
#include "FileIo.h"
#include "ListDialogs.h"
#include "MessageBox.h"
#include "Messages.h"

namespace {

// The same limit stands in frmMainActionList.cpp, whose InsertBeforeSelected and CopySelected use
// it, so a change here must be made there too. The value is 32767.
constexpr int kMostRows = std::numeric_limits<std::int16_t>::max();
// More than any list of 32767 rows of the longest cells writes.
constexpr std::size_t kCsvLimit = 256u << 20;

std::string Utf8(const QString& text) { return text.toStdString(); }

// The per-user place of the last folder a CSV file was read from or written to.
QSettings UserSettings() {
    // QSettings cannot be copied, so the object has to be built in the return expression itself.
    // The INI format keeps the values in a file of the user's on each platform, not in the Windows
    // registry.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("zav_setting"),
                     QStringLiteral("window"));
}

QString LastCsvFolder() {
    const QString folder = UserSettings().value(QStringLiteral("list/csvFolder")).toString();
    // A remembered folder may have been deleted or its drive unplugged since, so it counts only
    // while it still exists; otherwise, as on the first use, the dialog starts in the home folder.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void RememberCsvFolder(const QString& file) {
    // Takes the path of the file and stores only its folder. The temporary settings object writes
    // the value out when it is destroyed at the end of the statement.
    UserSettings().setValue(QStringLiteral("list/csvFolder"), QFileInfo(file).absolutePath());
}

// ParseInteger gives either a number or something else in one variant; whatever is not a 32-bit
// number, an unreadable text included, becomes nullopt here. Callers must decide what a missing
// number means to them.
std::optional<std::int64_t> NumberOf(const QString& text) {
    const auto value = ParseInteger(Utf8(text), IntWidth::Int32, DecimalSeparator());
    if (const auto* number = std::get_if<std::int32_t>(&value)) return *number;
    return std::nullopt;
}

// Rows read from a paste or a CSV file go in only when no cell was refused and some row came;
// else the user is told why, and nothing changes.
bool RowsCanBeInserted(QWidget* parent, const RowsFromCells& read) {
    // Refusals come first: a table of ten rows with one refused cell inserts none of the ten, and
    // the user reads about the cell, not about missing rows.
    if (!read.refusals.empty()) {
        ShowMessage(parent, MessageKind::Warning, PasteRefusedText(read.refusals));
        return false;
    }
    if (read.rows.empty()) {
        ShowMessage(parent, MessageKind::Warning, PasteEmptyText());
        return false;
    }
    return true;
}

}  // namespace

// BuildListCommands calls this after it has made m_listMenu and before its first
// UpdateListCommands, which reaches UpdateBulkCommands and uses every action made here. Moving the
// call past that point would dereference null actions.
void frmMain::BuildBulkCommands() {
    const auto make = [this](QAction*& action, const char* name, ListCommand command, QKeySequence key, auto slot) {
        action = new QAction(ListCommandCaption(command), lsvAction);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        // The keys work only while the list itself has the focus, so Ctrl+X, Ctrl+C and Ctrl+V in
        // a text box still act on its text.
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setShortcutVisibleInContextMenu(true);
        lsvAction->addAction(action);
        connect(action, &QAction::triggered, this, slot);
    };
    make(m_actCutCells, "actCutCells", ListCommand::CutCells, QKeySequence(Qt::CTRL | Qt::Key_X),
         &frmMain::CutSelectedCells);
    make(m_actCopyCells, "actCopyCells", ListCommand::CopyCells, QKeySequence(Qt::CTRL | Qt::Key_C),
         &frmMain::CopySelectedCells);
    make(m_actPasteCells, "actPasteCells", ListCommand::PasteCells, QKeySequence(Qt::CTRL | Qt::Key_V),
         &frmMain::PasteCells);
    make(m_actTimes, "actTimes", ListCommand::Times, QKeySequence(Qt::CTRL | Qt::Key_T), &frmMain::ChangeSelectedTimes);
    make(m_actReplace, "actReplace", ListCommand::Replace, QKeySequence(Qt::CTRL | Qt::Key_H), &frmMain::ReplaceInList);
    make(m_actExportCsv, "actExportCsv", ListCommand::ExportCsv, QKeySequence(Qt::CTRL | Qt::Key_E),
         &frmMain::ExportCsv);
    make(m_actImportCsv, "actImportCsv", ListCommand::ImportCsv, QKeySequence(Qt::CTRL | Qt::Key_O),
         &frmMain::ImportCsv);
    m_listMenu->addSeparator();
    m_listMenu->addActions({m_actCutCells, m_actCopyCells, m_actPasteCells});
    m_listMenu->addSeparator();
    m_listMenu->addActions({m_actTimes, m_actReplace});
    m_listMenu->addSeparator();
    m_listMenu->addActions({m_actExportCsv, m_actImportCsv});

    // The time column's caption tells how long the selected rows last.
    lsvAction->Rows()->SetHeaderToolTip([this] { return SelectionTimeText(); });
}

void frmMain::UpdateBulkCommands(int count, bool anySelected) {
    m_actCutCells->setEnabled(anySelected);
    m_actCopyCells->setEnabled(anySelected);
    // One free row is enough to enable the paste, since the clipboard is not read here;
    // InsertRowsAt refuses a paste that turns out too long.
    m_actPasteCells->setEnabled(count < kMostRows);
    m_actTimes->setEnabled(anySelected);
    m_actReplace->setEnabled(count > 0);
    m_actExportCsv->setEnabled(count > 0);
    // Import stays available on an empty list and on a full one, because the user may choose to
    // replace all rows.
    m_actImportCsv->setEnabled(true);
}

std::optional<std::int64_t> frmMain::CommonActionTime() const { return NumberOf(txtZAV_Act_S_time->text()); }

QString frmMain::SelectionTimeText() const {
    const ActionListModel& list = *lsvAction->Rows();
    const std::optional<std::int64_t> common = CommonActionTime();
    // The leading :: is needed: without it the name would find this member, which takes no
    // arguments. An unreadable common time enters the sum as 0, and the optional goes along so
    // that the text can tell that case from a real 0.
    return ::SelectionTimeText(TotalTime(list.Rows(), lsvAction->SelectedRows(), common.value_or(0)), common);
}

void frmMain::CopySelectedCells() {
    const std::vector<int> rows = lsvAction->SelectedRows();
    if (rows.empty()) return;
    const CellTable cells = WriteRows(lsvAction->Rows()->Rows(), rows, ListCellWords(), false);
    PutOnClipboard(QString::fromStdString(WriteCells(cells, CellSeparator::Tab)));
}

void frmMain::CutSelectedCells() {
    const std::vector<int> rows = lsvAction->SelectedRows();
    if (rows.empty()) return;
    // The copy reads the selection again by itself, so it must run before the rows are deleted.
    CopySelectedCells();
    DeleteRows(rows);
}

void frmMain::PasteCells() { PasteText(QGuiApplication::clipboard()->text()); }

bool frmMain::PasteText(const QString& text) {
    const RowsFromCells read = ReadRows(ReadCells(Utf8(text), CellSeparator::Tab), ListCellWords());
    if (!RowsCanBeInserted(this, read)) return false;
    const bool noneSelected = lsvAction->selectionModel()->selectedRows().isEmpty();
    // With nothing selected the rows go to the end; otherwise directly below the current row,
    // which in a multiple selection need not be the last one selected. With row 4 (0-based)
    // current, the first pasted row becomes row 5.
    const int position = noneSelected ? lsvAction->Rows()->Count() : lsvAction->CurrentRow() + 1;
    return InsertRowsAt(position, read.rows);
}

// Shared by the paste and the CSV append; it inserts all rows or none. With 32760 rows in the
// list, 7 more fit and 8 are refused. The rows must not be empty, since PushAddedRows selects the
// first added one; both callers ensure this through RowsCanBeInserted.
bool frmMain::InsertRowsAt(int position, const ActionRows& rows) {
    const int count = lsvAction->Rows()->Count();
    if (count + static_cast<int>(rows.size()) > kMostRows) {
        ShowMessage(this, MessageKind::Warning, ListTooLongText(kMostRows));
        return false;
    }
    PushAddedRows(InsertRowsChange(position, rows));
    return true;
}

void frmMain::PushRowsOverwrite(const std::vector<std::pair<int, ActionEntry>>& rows) {
    // Overwriting moves no row, so the editor's state after the step is the one before it: the
    // same edited row and the same texts.
    PushListChange(OverwriteRowsChange(lsvAction->Rows()->Rows(), rows), Editor());
}

void frmMain::ChangeSelectedTimes() {
    const std::vector<int> rows = lsvAction->SelectedRows();
    if (rows.empty()) return;
    const std::optional<std::int64_t> common = CommonActionTime();
    TimesDialog dialog(this, SelectionTimeText(), common);
    if (dialog.exec() != QDialog::Accepted) return;
    TimeRequest request{.operation = dialog.Operation(), .includeEmpty = dialog.IncludeEmpty()};
    // An empty time cell stands for the common time, so including such cells needs a readable one.
    // Clear needs no starting time, and in the cases below an unreadable common time passes as 0
    // without stopping the command.
    if (request.includeEmpty && request.operation != TimeOperation::Clear) {
        if (!common) {
            ShowMessage(this, MessageKind::Warning, TimeDefaultProblemText());
            return;
        }
        request.defaultTime = *common;
    } else {
        request.defaultTime = common.value_or(0);
    }
    if (request.operation == TimeOperation::Multiply) {
        std::optional<TimeFactor> factor = ParseTimeFactor(Utf8(dialog.Value()), DecimalSeparator());
        // The second try takes a point as the separator, so that 1.5 has a chance too where the
        // user's locale writes 1,5.
        if (!factor) factor = ParseTimeFactor(Utf8(dialog.Value()), ".");
        if (!factor) {
            ShowMessage(this, MessageKind::Warning, TimeFactorProblemText());
            return;
        }
        // The remaining operations take a whole number from 0 to 2147483647; Clear takes no value,
        // so the dialog's text is not looked at.
        request.factor = *factor;
    } else if (request.operation != TimeOperation::Clear) {
        const std::optional<std::int64_t> value = NumberOf(dialog.Value());
        if (!value || *value < 0) {
            ShowMessage(this, MessageKind::Warning, TimeValueProblemText());
            return;
        }
        request.value = *value;
    }
    ApplyTimes(rows, request);
}

// The new times are worked out for all rows before the list is touched, so a problem in one row
// leaves every row as it was. Row numbers are 0-based here and 1-based in the messages, hence the
// + 1.
bool frmMain::ApplyTimes(const std::vector<int>& rows, const TimeRequest& request) {
    const ActionListModel& list = *lsvAction->Rows();
    const TimeChange change = ChangeTimes(list.Rows(), rows, request);
    const QString left =
        TimesLeftText(static_cast<int>(change.emptyLeft.size()), static_cast<int>(change.otherLeft.size()));
    if (change.problem) {
        QString text = TimeRefusedText(*change.problem, change.problemRow + 1);
        // Nothing changed because every time was left alone: say which, so that the user can include them.
        if (*change.problem == TimeProblem::NothingToChange && !left.isEmpty()) text += u'\n' + left;
        ShowMessage(this, MessageKind::Warning, text);
        return false;
    }
    std::vector<std::pair<int, ActionEntry>> changed;
    changed.reserve(change.times.size());
    for (const auto& [row, time] : change.times) {
        // The overwrite replaces whole rows, so the entry is copied first to carry its image,
        // message and move word along unchanged.
        ActionEntry entry = list.Row(row);
        entry.Time = time;
        changed.emplace_back(row, std::move(entry));
    }
    lsvAction->KeepSideways([&] { PushRowsOverwrite(changed); });
    if (!left.isEmpty()) ShowMessage(this, MessageKind::Information, left);
    return true;
}

void frmMain::ReplaceInList() {
    if (lsvAction->Rows()->Count() == 0) return;
    // The dialog can try a request through this before the user accepts; FindInList only computes
    // a result and leaves the list alone.
    const auto count = [this](const ReplaceRequest& request, bool selectedOnly) {
        return FindInList(request, selectedOnly);
    };
    ReplaceDialog dialog(this, count, lsvAction->selectionModel()->selectedRows().size() > 1);
    if (dialog.exec() != QDialog::Accepted) return;
    ApplyReplace(dialog.Request(), dialog.SelectedOnly());
}

// Both the dialog's trial and ApplyReplace come through here, so the same request on the same rows
// gives the same result. Without selectedOnly the rows are 0 to Count() - 1.
ReplaceResult frmMain::FindInList(const ReplaceRequest& request, bool selectedOnly) const {
    const ActionListModel& list = *lsvAction->Rows();
    std::vector<int> rows = selectedOnly ? lsvAction->SelectedRows() : std::vector<int>{};
    if (!selectedOnly) {
        rows.resize(static_cast<std::size_t>(list.Count()));
        for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<int>(i);
    }
    return ReplaceInRows(list.Rows(), rows, request);
}

bool frmMain::ApplyReplace(const ReplaceRequest& request, bool selectedOnly) {
    const ReplaceResult result = FindInList(request, selectedOnly);
    // A problem anywhere refuses the whole replacement. problemField is dereferenced unchecked, so
    // ReplaceInRows must set it whenever it sets problem.
    if (result.problem) {
        ShowMessage(this, MessageKind::Warning,
                    ReplaceRefusedText(*result.problem, result.problemRow + 1, *result.problemField));
        lsvAction->ShowRow(result.problemRow, true);
        return false;
    }
    if (result.cells == 0) {
        ShowMessage(this, MessageKind::Information, ReplaceNotFoundText());
        return false;
    }
    // Cells may be found without any row to overwrite; no step then enters the history, but the
    // message still gives the counts.
    if (!result.rows.empty()) lsvAction->KeepSideways([&] { PushRowsOverwrite(result.rows); });
    ShowMessage(this, MessageKind::Information, ReplaceDoneText(result.cells, result.places));
    return true;
}

void frmMain::ExportCsv() {
    const ActionListModel& list = *lsvAction->Rows();
    if (list.Count() == 0) return;
    // A single selected row is often just where the cursor rests, so it does not narrow the
    // export: one row selected writes the whole list, two write those two.
    const bool selected = lsvAction->selectionModel()->selectedRows().size() > 1;
    std::vector<int> rows =
        selected ? lsvAction->SelectedRows() : std::vector<int>(static_cast<std::size_t>(list.Count()));
    if (!selected) {
        for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<int>(i);
    }
    const QString path = AskCsvFile(this, true, LastCsvFolder());
    if (path.isEmpty()) return;
    // Remembered before the write, so the next dialog opens in this folder even when the write
    // fails.
    RememberCsvFolder(path);
    const std::string text = WriteCells(WriteRows(list.Rows(), rows, ListCellWords(), true), CellSeparator::Comma);
    try {
        ReplaceFileAtomically(Utf8(path), CsvFileBytes(text));
    } catch (const FileError& failure) {
        ShowMessage(this, MessageKind::Critical, CsvFileFailureText(failure));
        return;
    }
    ShowMessage(this, MessageKind::Information, CsvExportDoneText(static_cast<int>(rows.size()), path));
}

void frmMain::ImportCsv() {
    const QString path = AskCsvFile(this, false, LastCsvFolder());
    if (path.isEmpty()) return;
    RememberCsvFolder(path);
    ImportCsvFrom(path);
}

bool frmMain::ImportCsvFrom(const QString& path) {
    // Two failures are kept apart: a FileError gets the failure's own text, an empty optional the
    // message for a missing file.
    std::optional<std::string> bytes;
    try {
        bytes = ReadWholeFile(Utf8(path), kCsvLimit);
    } catch (const FileError& failure) {
        ShowMessage(this, MessageKind::Critical, CsvFileFailureText(failure));
        return false;
    }
    if (!bytes) {
        ShowMessage(this, MessageKind::Warning, CsvMissingText(path));
        return false;
    }
    // Set only by the user's answer, which is asked for when the bytes fit either encoding; any
    // answer but Yes means CP932. With a definite encoding it stays false.
    bool asCp932 = false;
    if (CsvEncodingOf(*bytes) == CsvEncoding::Either) {
        asCp932 = ShowMessage(this, MessageKind::Question, CsvEncodingQuestionText()) != MessageAnswer::Yes;
    }
    const RowsFromCells read = ReadRows(ReadCells(CsvText(*bytes, asCp932), CellSeparator::Comma), ListCellWords());
    if (!RowsCanBeInserted(this, read)) return false;
    const ActionListModel& list = *lsvAction->Rows();
    const QString summary = CsvImportSummaryText(path, static_cast<int>(read.rows.size()), read.header, list.Count());
    switch (AskCsvImport(this, summary)) {
        case CsvImportChoice::Cancel: return false;
        case CsvImportChoice::Append: return InsertRowsAt(list.Count(), read.rows);
        case CsvImportChoice::Replace: break;
    }
    // Only the file's rows count here, since the present ones go. Into a full list, a file of 10
    // rows is refused by Append but accepted by Replace.
    if (static_cast<int>(read.rows.size()) > kMostRows) {
        ShowMessage(this, MessageKind::Warning, ListTooLongText(kMostRows));
        return false;
    }
    // The rows the edit was on are gone: the edit ends, the editor keeps what it holds.
    EditorState after = Editor();
    // With -1 EditIndex gives 0, so the next set appends a row instead of overwriting an imported
    // one.
    after.editedRow = -1;
    ListChange change = ReplaceAllChange(list.Rows(), read.rows);
    // Taken before the change is moved into the history, after which it must not be read. The
    // import has at least one row by now, so row 0 exists to become the current one.
    const std::vector<int> inserted = ChangedPositions(change, true);
    lsvAction->KeepSideways([&] {
        PushListChange(std::move(change), after);
        lsvAction->SelectRows(inserted, 0);
    });
    return true;
}
