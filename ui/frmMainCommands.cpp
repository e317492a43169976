#include "frmMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QStringList>
#include <QUndoStack>

#include <algorithm>
#include <climits>
#include <optional>

#include "ActionListCommands.h"
#include "ActionListView.h"
#include "ChoiceLists.h"
#include "Controls.h"
#include "Desktop.h"
#include "UserLocale.h"
#include "Errors.h"
#include "FileIo.h"
#include "FolderWindow.h"
#include "MessageBox.h"
#include "Messages.h"
#include "Numbers.h"
#include "Output.h"
#include "SiteCheckRunner.h"
#include "StateFolder.h"

namespace {

// The busy pointer for as long as the output command works; restored on every way out.
class BusyPointer {
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { Release(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

    void Release() {
        if (!m_active) return;
        m_active = false;
        QApplication::restoreOverrideCursor();
    }

private:
    bool m_active = true;
};

// Why the output stopped, and where the user has to look.
struct OutputProblem {
    QString text;
    QWidget* focus = nullptr;
    int row = 0;                              // the action row to select (1-based), 0 for none
    MessageKind kind = MessageKind::Warning;  // Critical when the system, not the input, failed
};

// Copies the 22 inputs of Frame1 into record, numbers converted by the user's locale.
std::optional<OutputProblem> ReadFields(const frmMain& window, SettingsRecord& record) {
    const std::string decimalPoint = DecimalSeparator();
    for (const frmMain::FieldControl& field : window.FieldControls()) {
        const SettingKey& key = *field.key;
        if (const auto* combo = qobject_cast<const QComboBox*>(field.control)) {
            record.*key.text = ChoiceStored(CookieChoice(), combo->currentText());
            continue;
        }
        const QString text = static_cast<const QLineEdit*>(field.control)->text();
        if (key.type == FieldType::Text) {
            record.*key.text = text.toStdString();
            continue;
        }
        if (const auto problem = SetIntegerFieldFromText(record, key, text.toStdString(), decimalPoint)) {
            const NumberRange range = BoxRange(static_cast<const QLineEdit*>(field.control), FieldWidth(key));
            return OutputProblem{NumberProblemText(field.label, text, *problem, range.least, range.most),
                                 field.control};
        }
    }
    return std::nullopt;
}

// The list rows become actions 1..n; slots behind the count keep what they held. A count above
// the slots is left for the output to refuse, with the rows the slots hold read.
void ReadActionRows(const frmMain& window, SettingsRecord& record) {
    const ActionListModel& list = *window.lsvAction->Rows();
    const int rows = list.Count();
    record.ZAV_Pet_Action_Count = static_cast<std::int16_t>(std::min<int>(rows, INT16_MAX));
    for (int r = 1; r <= rows && r <= kActionSlots; ++r) {
        record.ActionTable[static_cast<std::size_t>(r - 1)] = list.Row(r - 1);
    }
}

// The control a refusal's text belongs to, found by its key: a Frame1 input, or the list
// with the action's row; with the window's name of that text. Nothing for a text that is
// none of the window's.
OutputProblem FieldProblem(const frmMain& window, const FieldPlace& place, QString& label) {
    OutputProblem problem;
    if (place.action > 0) {
        problem.focus = window.lsvAction;
        problem.row = place.action;
        label = place.field ? ActionRowLabel(place.action, *place.field) : ActionRowLabel(place.action);
        return problem;
    }
    for (const frmMain::FieldControl& control : window.FieldControls()) {
        if (control.key != place.key) continue;
        label = control.label;
        problem.focus = control.control;
    }
    return problem;
}

// The one wording of each refusal of the output, and the control to point at.
OutputProblem RefusalProblem(const frmMain& window, const OutputRefusal& refusal) {
    using Kind = OutputRefusal::Kind;
    QString label;
    OutputProblem problem;
    switch (refusal.kind) {
        case Kind::TooManyActions:
            problem.focus = window.lsvAction;
            problem.row = kActionSlots + 1;
            break;
        case Kind::Unreadable: problem.kind = MessageKind::Critical; break;
        case Kind::LoadFailed:
        case Kind::PageRun: break;
        case Kind::Unencodable:
        case Kind::LineBreak:
        case Kind::TooLong:
        case Kind::ScriptSyntax: problem = FieldProblem(window, refusal.place, label); break;
    }
    problem.text = OutputRefusalText(refusal, label);
    return problem;
}

// The folder cannot take the files (read-only, no permission, no room): another one may.
bool IsFolderUnwritable(const OutputReport& report) {
    using Kind = FileError::Kind;
    if (!report.failure ||
        (report.stage != OutputReport::Stage::Check && report.stage != OutputReport::Stage::Replace)) {
        return false;
    }
    switch (report.failure->GetKind()) {
        case Kind::ReadOnly:
        case Kind::ReadOnlyFileSystem:
        case Kind::NoPermission:
        case Kind::DiskFull:
        case Kind::QuotaExceeded: return true;
        default: return false;
    }
}

frmMain::FolderChooser& Chooser() {
    static frmMain::FolderChooser chooser = [](QWidget* parent, const QString& folder) {
        return QFileDialog::getExistingDirectory(parent, ChooseOutputFolderTitle(), folder);
    };
    return chooser;
}

bool ConfirmExit(QWidget* parent) {
    return ShowMessage(parent, MessageKind::Question, ExitQuestionText()) == MessageAnswer::Yes;
}

}  // namespace

void frmMain::cmdActSet_Click() {
    const ActionListModel& list = *lsvAction->Rows();
    const int rows = list.Count();
    const ActionEntry texts = EditorTexts();
    const int edited = list.EditedRow();
    const bool overwrite = edited >= 0 && edited < rows;
    // The output can store no more rows than the action table has slots.
    if (!overwrite && rows >= kActionSlots) {
        ShowMessage(this, MessageKind::Warning, ActionListFullText());
        return;
    }
    const int target = overwrite ? edited : rows;
    const bool noneSelected = lsvAction->selectionModel()->selectedRows().isEmpty();
    PushListChange(overwrite ? OverwriteChange(list.Rows(), target, texts) : InsertChange(target, texts), {texts, -1});
    // The first row of an empty list becomes the selected one, so edit and delete have a row.
    if (noneSelected) lsvAction->ShowRow(lsvAction->CurrentRow(), true);
    lsvAction->ShowRow(target, false);
}

void frmMain::cmdActSyusei_Click() {
    if (lsvAction->Rows()->Count() == 0) return;
    const int row = lsvAction->CurrentRow();
    if (EditorHoldsUnsetTexts()) {
        // Loading over typed texts is a step of the history: Ctrl+Z brings them back, with the
        // row they were for. The list itself does not change, nor does the selection.
        const auto restore = [this](const std::optional<ActionEntry>& texts, const std::optional<ListSelection>&) {
            if (texts) SetEditorTexts(*texts);
        };
        m_history->push(new ActionListCommand(*lsvAction->Rows(), ListChange{}, Editor(),
                                              {lsvAction->Rows()->Row(row), row}, restore));
    } else {
        SetEditorTexts(lsvAction->Rows()->Row(row));
        lsvAction->Rows()->SetEditedRow(row);
    }
    lsvAction->ShowRow(row, true);
}

bool frmMain::EditorHoldsUnsetTexts() const {
    const ActionEntry texts = EditorTexts();
    const int edited = lsvAction->Rows()->EditedRow();
    if (edited >= 0 && edited < lsvAction->Rows()->Count()) return !(texts == lsvAction->Rows()->Row(edited));
    // No row edited: anything but the editor's empty start was typed for a new row.
    const ActionEntry empty{{}, {}, ChoiceStored(MoveChoice(), MoveChoice().first), {}};
    return !(texts == empty);
}

void frmMain::cmdActDelete_Click() {
    if (lsvAction->Rows()->Count() == 0) return;
    DeleteRows({lsvAction->CurrentRow()});
}

void frmMain::cmdCreateScript_Click() { RunOutput(); }

bool frmMain::RunOutput() {
    BusyPointer busy;
    // A copy, so that a refused output leaves the record as the last output left it.
    SettingsRecord record = m_record;
    std::optional<OutputProblem> problem = ReadFields(*this, record);
    if (!problem) ReadActionRows(*this, record);
    PreparedOutput prepared;
    if (!problem) {
        prepared = PrepareOutput(record, m_loadFailure);
        if (const auto* refusal = std::get_if<OutputRefusal>(&prepared)) problem = RefusalProblem(*this, *refusal);
    }
    if (auto* question = std::get_if<OutputQuestion>(&prepared); question && !problem) {
        // The page's run throws: the page may define what the scripts use, so the user decides.
        busy.Release();
        const PageRunProblem& run = question->problem;
        if (run.place.action > 0 && run.place.action <= lsvAction->Rows()->Count()) {
            lsvAction->setCurrentIndex(lsvAction->model()->index(run.place.action - 1, 0));
        }
        QString label;
        FieldProblem(*this, run.place, label);
        if (ShowMessage(this, MessageKind::Question, PageThrowsQuestionText(run, label), MessageAnswer::No) !=
            MessageAnswer::Yes) {
            return false;
        }
        OutputFiles files = std::move(question->files);  // out of the variant before it changes
        prepared = std::move(files);
    }
    if (problem) {
        busy.Release();
        ShowMessage(this, problem->kind, problem->text);
        if (problem->row > 0 && problem->row <= lsvAction->Rows()->Count()) {
            lsvAction->setCurrentIndex(lsvAction->model()->index(problem->row - 1, 0));
        }
        if (problem->focus) {
            problem->focus->setFocus(Qt::OtherFocusReason);
            if (auto* edit = qobject_cast<QLineEdit*>(problem->focus)) edit->selectAll();
        }
        return false;
    }
    // A link out of the folder (a received folder may hold one aimed at the user's own files) is
    // written through only when the user says so.
    OutsideLink outside = OutsideLink::Refuse;
    if (const std::vector<LeavingLink> links = LinksLeavingFolder(); !links.empty()) {
        busy.Release();
        if (ShowMessage(this, MessageKind::Question, LeavingLinksQuestionText(links), MessageAnswer::No) !=
            MessageAnswer::Yes) {
            return false;
        }
        outside = OutsideLink::Follow;
    }
    // Scripts the loaded settings did not write are replaced only when the user says so.
    if (!m_foreignScripts.empty()) {
        busy.Release();
        if (ShowMessage(this, MessageKind::Question,
                        ForeignScriptsQuestionText(m_foreignScripts, m_site ? m_site->Folder() : std::string()),
                        MessageAnswer::No) != MessageAnswer::Yes) {
            return false;
        }
    }
    BusyPointer writing;
    OutputReport report = WriteOutput(std::get<OutputFiles>(prepared), outside, m_site.get());
    writing.Release();
    busy.Release();
    if (report.stage == OutputReport::Stage::Keep) {
        // Replacing files that cannot be brought back is the user's choice, never the default.
        if (ShowMessage(this, MessageKind::Question, KeepFailedQuestionText(*report.failure), MessageAnswer::No) !=
            MessageAnswer::Yes) {
            return false;
        }
        BusyPointer again;
        report = WriteOutput(std::get<OutputFiles>(prepared), outside);
    }
    if (report.stage != OutputReport::Stage::Done) {
        if (!IsFolderUnwritable(report)) {
            ShowMessage(this, MessageKind::Critical, WriteFailureText(report));
        } else if (ShowMessage(this, MessageKind::Critical, WriteFailureText(report), MessageAnswer::Ok,
                               OtherFolderCaption()) == MessageAnswer::Extra) {
            OutputToAnotherFolder();
        }
        return false;
    }
    m_record = std::move(record);
    m_foreignScripts.clear();
    OutputWritten();
    if (ShowMessage(this, MessageKind::Information, OutputDoneText(ProgramFolder()), MessageAnswer::Ok,
                    OpenFolderCaption()) == MessageAnswer::Extra) {
        OpenInDesktop(ProgramFolder());
    }
    return true;
}

void frmMain::SetFolderChooser(FolderChooser chooser) { Chooser() = std::move(chooser); }

void frmMain::OutputToAnotherFolder() {
    std::string folder;
    for (;;) {
        const QString chosen = Chooser()(this, QString::fromStdString(ProgramFolder()));
        if (chosen.isEmpty()) return;
        // The chooser writes "/" on every system; the window shows and keeps the system's own.
        folder = WithoutTrailingSeparators(QDir::toNativeSeparators(chosen).toStdString());
        // The folder that just refused the output, chosen again, would only refuse it again.
        if (CanonicalFolder(folder) != CanonicalFolder(ProgramFolder())) break;
        ShowMessage(this, MessageKind::Warning, SameFolderChosenText(folder));
    }
    std::optional<FolderLock> lock;
    try {
        lock = FolderLock::TryLock(folder);
    } catch (const FileError& error) {
        ShowMessage(this, MessageKind::Critical, FileErrorReasonText(error));
        return;
    }
    if (!lock) {
        ShowMessage(this, MessageKind::Warning, FolderInUseText(folder));
        return;
    }
    // The same output, checks and questions included, as if the window had started there.
    const std::string oldFolder = ProgramFolder();
    std::vector<ForeignScript> oldForeign = std::move(m_foreignScripts);
    SetProgramFolder(folder);
    m_foreignScripts = ForeignScripts(m_record);
    std::unique_ptr<SiteState> oldSite =
        m_site && !StateFolder().empty() ? SwitchSite(std::make_unique<SiteState>(folder)) : nullptr;
    if (!RunOutput()) {
        SetProgramFolder(oldFolder);
        m_foreignScripts = std::move(oldForeign);
        if (oldSite) SwitchSite(std::move(oldSite));
        return;
    }
    // What the old folder's draft held is written now, in the new folder.
    if (oldSite) {
        try {
            oldSite->RemoveDraft();
        } catch (const FileError&) {}
    }
    m_folderLock = std::move(lock);
    MarkFolderWindow(*this, folder);
    if (m_siteCheck) m_siteCheck->SetFolder(folder);
}

void frmMain::cmdEnd_Click() {
    if (!ConfirmExit(this)) return;
    m_exitConfirmed = true;
    EndDraft(true);
    close();
}

void frmMain::closeEvent(QCloseEvent* event) {
    if (!m_exitConfirmed) {
        if (!ConfirmExit(this)) {
            event->ignore();
            return;
        }
        EndDraft(true);
    }
    m_exitConfirmed = true;
    event->accept();
}
