#include "frmMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QStringList>
#include <QTreeWidget>

#include <algorithm>
#include <climits>
#include <optional>

#include "ChoiceLists.h"
#include "Controls.h"
#include "Errors.h"
#include "MessageBox.h"
#include "Messages.h"
#include "Numbers.h"
#include "Output.h"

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
    int row = 0;  // the action row to select (1-based), 0 for none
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
            return OutputProblem{NumberProblemText(field.label, text, *problem, FieldWidth(key)), field.control};
        }
    }
    return std::nullopt;
}

// The list rows become actions 1..n; slots behind the count keep what they held. A count above
// the slots is left for the output to refuse, with the rows the slots hold read.
void ReadActionRows(const frmMain& window, SettingsRecord& record) {
    const int rows = window.lsvAction->topLevelItemCount();
    record.ZAV_Pet_Action_Count = static_cast<std::int16_t>(std::min<int>(rows, INT16_MAX));
    for (int r = 1; r <= rows && r <= kActionSlots; ++r) {
        const QTreeWidgetItem* item = window.lsvAction->topLevelItem(r - 1);
        ActionEntry& entry = record.ActionTable[static_cast<std::size_t>(r - 1)];
        entry.Image = item->text(0).toStdString();
        entry.Message = item->text(1).toStdString();
        entry.Move = ChoiceStored(MoveChoice(), item->text(2));
        entry.Time = item->text(3).toStdString();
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
        const QString column =
            place.field ? window.lsvAction->headerItem()->text(static_cast<int>(*place.field)) : QString();
        label = ActionRowLabel(place.action, column);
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
        case Kind::LoadFailed: break;
        case Kind::Unencodable:
        case Kind::LineBreak:
        case Kind::ScriptSyntax: problem = FieldProblem(window, refusal.place, label); break;
    }
    problem.text = OutputRefusalText(refusal, label);
    return problem;
}

QTreeWidgetItem* SelectedItem(const QTreeWidget& list) {
    const QList<QTreeWidgetItem*> selected = list.selectedItems();
    if (!selected.isEmpty()) return selected.first();
    if (list.currentItem()) return list.currentItem();
    return list.topLevelItem(0);
}

// Makes the row the current one and scrolls it into view, the list's sideways scroll kept
// where the user left it (scrolling to a row would bring column 1 back).
void ShowRow(QTreeWidget& list, QTreeWidgetItem* row, bool select) {
    QScrollBar* sideways = list.horizontalScrollBar();
    const int kept = sideways->value();
    if (select) list.setCurrentItem(row);
    list.scrollToItem(row);
    sideways->setValue(kept);
}

void SetEditorText(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    // Show a long text from its beginning, as the boxes of the basic settings do.
    edit->setCursorPosition(0);
}

bool ConfirmExit(QWidget* parent) {
    return ShowMessage(parent, MessageKind::Question, ExitQuestionText()) == MessageAnswer::Yes;
}

}  // namespace

void frmMain::cmdActSet_Click() {
    QTreeWidgetItem* target = EditIndex > 0 ? lsvAction->topLevelItem(EditIndex - 1) : nullptr;
    if (!target) {
        // The output can store no more rows than the action table has slots.
        if (lsvAction->topLevelItemCount() >= kActionSlots) {
            ShowMessage(this, MessageKind::Warning, ActionListFullText());
            return;
        }
        target = new QTreeWidgetItem(lsvAction);
    }
    target->setText(0, txtAct_Image->text());
    target->setText(1, txtAct_Message->text());
    target->setText(2, cboAct_Move->currentText());
    target->setText(3, txtAct_Time->text());
    EditIndex = 0;
    // The first row of an empty list becomes the selected one, so edit and delete have a row.
    if (lsvAction->selectedItems().isEmpty()) ShowRow(*lsvAction, SelectedItem(*lsvAction), true);
    ShowRow(*lsvAction, target, false);
}

void frmMain::cmdActSyusei_Click() {
    if (lsvAction->topLevelItemCount() == 0) return;
    QTreeWidgetItem* row = SelectedItem(*lsvAction);
    SetEditorText(txtAct_Image, row->text(0));
    SetEditorText(txtAct_Message, row->text(1));
    cboAct_Move->setCurrentText(row->text(2));
    SetEditorText(txtAct_Time, row->text(3));
    EditIndex = static_cast<std::int16_t>(lsvAction->indexOfTopLevelItem(row) + 1);
    ShowRow(*lsvAction, row, true);
}

void frmMain::cmdActDelete_Click() {
    if (lsvAction->topLevelItemCount() == 0) return;
    const int index = lsvAction->indexOfTopLevelItem(SelectedItem(*lsvAction));
    delete lsvAction->takeTopLevelItem(index);
    // The row that moved up into the removed row's place, or the new last row.
    const int rows = lsvAction->topLevelItemCount();
    if (rows > 0) lsvAction->setCurrentItem(lsvAction->topLevelItem(index < rows ? index : rows - 1));
    if (EditIndex == 0) return;
    txtAct_Image->setText(QString());
    txtAct_Message->setText(QString());
    cboAct_Move->setCurrentText(MoveChoice().first);
    txtAct_Time->setText(QString());
    EditIndex = 0;
}

void frmMain::cmdCreateScript_Click() {
    BusyPointer busy;
    // A copy, so that a refused output leaves the record as the last output left it.
    SettingsRecord record = m_record;
    std::optional<OutputProblem> problem = ReadFields(*this, record);
    if (!problem) ReadActionRows(*this, record);
    EncodedOutput encoded;
    if (!problem) {
        encoded = EncodeOutput(record, m_loadFailure);
        if (const auto* refusal = std::get_if<OutputRefusal>(&encoded)) problem = RefusalProblem(*this, *refusal);
    }
    if (problem) {
        busy.Release();
        ShowMessage(this, problem->kind, problem->text);
        if (problem->row > 0 && problem->row <= lsvAction->topLevelItemCount()) {
            lsvAction->setCurrentItem(lsvAction->topLevelItem(problem->row - 1));
        }
        if (problem->focus) {
            problem->focus->setFocus(Qt::OtherFocusReason);
            if (auto* edit = qobject_cast<QLineEdit*>(problem->focus)) edit->selectAll();
        }
        return;
    }
    const OutputReport report = WriteOutput(std::get<OutputFiles>(encoded));
    busy.Release();
    if (report.stage != OutputReport::Stage::Done) {
        ShowMessage(this, MessageKind::Critical, WriteFailureText(report));
        return;
    }
    m_record = std::move(record);
    ShowMessage(this, MessageKind::Information, OutputDoneText());
}

void frmMain::cmdEnd_Click() {
    if (!ConfirmExit(this)) return;
    m_exitConfirmed = true;
    close();
}

void frmMain::closeEvent(QCloseEvent* event) {
    if (!m_exitConfirmed && !ConfirmExit(this)) {
        event->ignore();
        return;
    }
    m_exitConfirmed = true;
    event->accept();
}
