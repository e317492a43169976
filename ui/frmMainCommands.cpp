#include "frmMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QStringList>
#include <QTreeWidget>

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

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

QString ActionRowLabel(const frmMain& window, int row, int column) {
    return QStringLiteral("アクション %1 行目の %2").arg(row).arg(window.lsvAction->headerItem()->text(column));
}

QString NumberProblemText(const QString& label, const QString& text, NumberProblem problem, IntWidth width) {
    QString what;
    switch (problem) {
        case NumberProblem::Empty: what = QStringLiteral("「%1」が入力されていません。").arg(label); break;
        case NumberProblem::NotNumber: what = QStringLiteral("「%1」の「%2」は数値ではありません。").arg(label, text); break;
        case NumberProblem::OutOfRange: what = QStringLiteral("「%1」の「%2」は範囲外です。").arg(label, text); break;
    }
    return what + QStringLiteral("\n%1 の整数を半角数字で入力してください。").arg(FromUtf8(RangeText(width)));
}

QString TooManyActionsText(int rows) {
    return QStringLiteral("アクションが %1 件あります。保存できるのは %2 件までです。\n%3 件以下になるまで削除してください。")
        .arg(rows)
        .arg(kActionSlots)
        .arg(kActionSlots);
}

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

// The list rows become actions 1..n; slots behind the count keep what they held.
std::optional<OutputProblem> ReadActionRows(const frmMain& window, SettingsRecord& record) {
    const int rows = window.lsvAction->topLevelItemCount();
    if (rows > kActionSlots) return OutputProblem{TooManyActionsText(rows), window.lsvAction, kActionSlots + 1};
    record.ZAV_Pet_Action_Count = static_cast<std::int16_t>(rows);
    for (int r = 1; r <= rows; ++r) {
        const QTreeWidgetItem* item = window.lsvAction->topLevelItem(r - 1);
        ActionEntry& entry = record.ActionTable[static_cast<std::size_t>(r - 1)];
        entry.Image = item->text(0).toStdString();
        entry.Message = item->text(1).toStdString();
        entry.Move = ChoiceStored(MoveChoice(), item->text(2));
        entry.Time = item->text(3).toStdString();
    }
    return std::nullopt;
}

// The window's name of a text a refusal names, with the control to point at: a Frame1 input,
// or the list with the action's row. No label for a name that is no text of the window.
OutputProblem FieldProblem(const frmMain& window, const std::string& field, int action, QString& label) {
    OutputProblem problem;
    if (action > 0) {
        problem.focus = window.lsvAction;
        problem.row = action;
        label = QStringLiteral("アクション %1 行目").arg(action);
        for (std::size_t column = 0; column < kActionKeys.size(); ++column) {
            if (kActionKeys[column].field == field) label = ActionRowLabel(window, action, static_cast<int>(column));
        }
        return problem;
    }
    for (const frmMain::FieldControl& control : window.FieldControls()) {
        if (control.key->name != field) continue;
        label = control.label;
        problem.focus = control.control;
    }
    return problem;
}

QString FileName(const std::string& path) {
    const std::size_t cut = path.find_last_of("/\\");
    return FromUtf8(cut == std::string::npos ? path : path.substr(cut + 1));
}

QString LoadFailedText(const FileError& failure) {
    return QStringLiteral("起動時に設定ファイルを読み込めなかったため、出力できません。\n%1\n理由: %2\n\n"
                          "今出力すると、ファイルにある設定が初期設定の値で上書きされます。\n"
                          "ファイルを読めるように直してから起動し直すと、その設定が読み込まれます。\n"
                          "どのファイルも書き込んでいません。")
        .arg(FromUtf8(failure.Path()), FileErrorReasonText(failure));
}

QString ScriptSyntaxText(const OutputRefusal& refusal, const QString& label) {
    const QString what = refusal.text.empty() ? QStringLiteral("「%1」").arg(label)
                                              : QStringLiteral("「%1」の「%2」").arg(label, FromUtf8(refusal.text));
    return what + QStringLiteral("では、%1 の %2 行目が JavaScript として読めなくなります。\n"
                                 "文字としての「\"」は「\\\"」と書いてください。"
                                 "最後の「\\」は閉じる「\"」を打ち消します。\n"
                                 "理由: %3\nどのファイルも書き込んでいません。")
                      .arg(FromUtf8(refusal.script))
                      .arg(refusal.line)
                      .arg(FromUtf8(refusal.reason));
}

// The one wording of each refusal of the output, and the control to point at.
OutputProblem RefusalProblem(const frmMain& window, const OutputRefusal& refusal) {
    using Kind = OutputRefusal::Kind;
    QString label;
    OutputProblem problem;
    switch (refusal.kind) {
        case Kind::LoadFailed:
            problem.text = LoadFailedText(*refusal.file);
            return problem;
        case Kind::TooManyActions:
            return OutputProblem{TooManyActionsText(refusal.count), window.lsvAction};
        case Kind::Unreadable:
            problem.text = QStringLiteral("%1 を読み込めませんでした。\n理由: %2\nどのファイルも書き込んでいません。")
                               .arg(FromUtf8(refusal.file->Path()), FileErrorReasonText(*refusal.file));
            problem.kind = MessageKind::Critical;
            return problem;
        case Kind::Other:
            problem.text = FromUtf8(refusal.reason);
            return problem;
        case Kind::Unencodable:
        case Kind::LineBreak:
        case Kind::ScriptSyntax:
            break;
    }
    problem = FieldProblem(window, refusal.field, refusal.action, label);
    if (refusal.kind == Kind::ScriptSyntax) {
        problem.text = ScriptSyntaxText(refusal, label.isEmpty() ? FromUtf8(refusal.field) : label);
    } else if (label.isEmpty()) {
        // A line of the file itself (not one of the window's texts): its own message says where.
        problem.text = FromUtf8(refusal.reason);
    } else if (refusal.kind == Kind::LineBreak) {
        problem.text = QStringLiteral("「%1」に改行があります。改行は保存できません。").arg(label);
    } else {
        problem.text = QStringLiteral("「%1」の「%2」は保存できない文字です。\n"
                                      "Shift_JIS（CP932）で表せる文字だけを使ってください。")
                           .arg(label, FromUtf8(refusal.text));
    }
    return problem;
}

// The text telling the user how far a failed write came.
QString WriteFailureText(const OutputReport& report) {
    QStringList written;
    for (const std::string& path : report.written) written.append(FileName(path));
    const QString done = written.isEmpty()
                             ? QStringLiteral("書き込み済みのファイルはありません。")
                             : QStringLiteral("書き込み済みのファイル: %1").arg(written.join(QStringLiteral("、")));
    if (report.stage == OutputReport::Stage::Sync) {
        return QStringLiteral("%1 への書き込みをディスクに確定できませんでした。\n理由: %2\n%3\n"
                              "この直後に電源が切れると、前の内容に戻ることがあります。")
            .arg(FromUtf8(report.failure->Path()), FileErrorReasonText(*report.failure), done);
    }
    return QStringLiteral("%1 に書き込めませんでした。\n理由: %2\n%3")
        .arg(FromUtf8(report.failure->Path()), FileErrorReasonText(*report.failure), done);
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
    return ShowMessage(parent, MessageKind::Question,
                       QStringLiteral("Scriptを出力しないと設定は保存されません。\n終了してもよろしいですか？")) ==
           MessageAnswer::Yes;
}

}  // namespace

void frmMain::cmdActSet_Click() {
    QTreeWidgetItem* target = EditIndex > 0 ? lsvAction->topLevelItem(EditIndex - 1) : nullptr;
    if (!target) {
        // The output can store no more rows than the action table has slots.
        if (lsvAction->topLevelItemCount() >= kActionSlots) {
            ShowMessage(this, MessageKind::Warning,
                        QStringLiteral("アクションは最大 %1 件まで設定できます。").arg(kActionSlots));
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
    if (!problem) problem = ReadActionRows(*this, record);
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
    ShowMessage(this, MessageKind::Information, QStringLiteral("出力しました。"));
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
