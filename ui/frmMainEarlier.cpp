// 「以前の状態に戻す…」: the files earlier outputs replaced and the drafts kept, listed by time
// with what each would change in the window; the one chosen fills the window as one step of the
// history. The files change only at the next output.
#include "frmMain.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVBoxLayout>

#include "ActionListView.h"
#include "ChoiceLists.h"
#include "FileIo.h"
#include "MessageBox.h"
#include "Messages.h"
#include "StateFolder.h"
#include "UserLocale.h"
#include "basINI.h"
#include "basMain.h"

namespace {

// One step of the history that puts the whole window in another state and back.
class WindowStateCommand : public QUndoCommand {
public:
    // Both states are whole copies, so a step depends on nothing the window has gone through since
    // it was made.
    WindowStateCommand(frmMain& window, WindowState before, WindowState after)
        : m_window(window), m_before(std::move(before)), m_after(std::move(after)) {}

    // QUndoStack::push calls redo at once, so pushing the command is also what first fills the
    // window.
    void redo() override { m_window.ApplyState(m_after); }
    void undo() override { m_window.ApplyState(m_before); }

private:
    // Held by reference: the window has to outlive every command in its history.
    frmMain& m_window;
    WindowState m_before;
    WindowState m_after;
};

// Returned by reference to one function-local static, so a replacement holds for every window and
// every later call. The answer is a row number in the lines given, or -1 for no choice.
frmMain::EarlierStateChooser& Chooser() {
    static frmMain::EarlierStateChooser chooser = [](QWidget* parent, const QStringList& lines) {
        QDialog dialog(parent);
        dialog.setWindowTitle(EarlierStatesTitle());
        auto* layout = new QVBoxLayout(&dialog);
        auto* list = new QListWidget(&dialog);
        list->setObjectName(QStringLiteral("lstEarlierStates"));
        list->addItems(lines);
        // With the first line selected beforehand, OK pressed straight away answers 0 rather than
        // -1.
        list->setCurrentRow(0);
        list->setMinimumWidth(560);
        layout->addWidget(list);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        buttons->button(QDialogButtonBox::Ok)->setText(RestoreButtonCaption());
        buttons->button(QDialogButtonBox::Cancel)->setText(CancelCaption());
        layout->addWidget(buttons);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
        // The list is filled in the order of the lines and not sorted, so its current row is also
        // the index into them.
        return dialog.exec() == QDialog::Accepted ? list->currentRow() : -1;
    };
    return chooser;
}

}  // namespace

void frmMain::SetEarlierStateChooser(EarlierStateChooser chooser) { Chooser() = std::move(chooser); }

// Needs m_listMenu and cmdCreateScript to exist already, and has to run before SwitchSite, which
// enables the action only if it finds it made.
void frmMain::BuildEarlierStates() {
    m_actRestore = new QAction(RestoreCommandCaption(), this);
    m_actRestore->setObjectName(QStringLiteral("actRestore"));
    m_actRestore->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    m_actRestore->setShortcutContext(Qt::WindowShortcut);
    m_actRestore->setShortcutVisibleInContextMenu(true);
    addAction(m_actRestore);
    // Only a window that keeps a state folder has earlier states (KeepDrafts enables it).
    m_actRestore->setEnabled(false);
    connect(m_actRestore, &QAction::triggered, this, &frmMain::RestoreEarlierState);
    m_listMenu->addSeparator();
    m_listMenu->addAction(m_actRestore);
    // スクリプト出力's own menu holds the way back to what an output replaced.
    cmdCreateScript->setContextMenuPolicy(Qt::ActionsContextMenu);
    cmdCreateScript->addAction(m_actRestore);
}

// Builds the fields in the order and under the names CurrentState uses, so that a file's settings
// can be compared with the window and applied to it like a draft.
WindowState frmMain::StateOfRecord(const SettingsRecord& record) const {
    WindowState state;
    for (const FieldControl& field : m_fieldControls) {
        const std::string text = FieldText(record, *field.key);
        // A combo box needs the word its list shows: ApplyState looks the text up and leaves the
        // box as it is when nothing matches.
        const bool choice = qobject_cast<const QComboBox*>(field.control) != nullptr;
        state.fields.emplace_back(std::string(field.key->name),
                                  choice ? ChoiceWord(CookieChoice(), text).toStdString() : text);
    }
    // The count comes from the file, so kActionSlots bounds it as well. Slots count from 1 and the
    // table from 0: a count of 3 reads entries 0, 1 and 2, and a count of 0 gives no rows.
    for (int n = 1; n <= record.ZAV_Pet_Action_Count && n <= kActionSlots; ++n) {
        const ActionEntry& action = record.ActionTable[static_cast<std::size_t>(n - 1)];
        state.rows.push_back({action.Image, action.Message, action.Move, action.Time});
    }
    // The editor is what the user has in hand: an earlier state does not take it away.
    const WindowState now = CurrentState();
    state.editor = now.editor;
    return state;
}

// The kind decides which file in the folder is read. A file that is absent, cannot be decoded or
// fails to load gives nullopt, which the caller takes as an entry to leave out.
std::optional<WindowState> frmMain::EarlierWindowState(const EarlierState& earlier) const {
    try {
        if (earlier.kind == EarlierState::Kind::Draft) {
            const std::optional<std::string> bytes = ReadWholeFile(JoinPath(earlier.folder, "draft"), kDraftLimit);
            if (!bytes) return std::nullopt;
            auto decoded = DecodeDraft(*bytes);
            if (auto* draft = std::get_if<Draft>(&decoded)) return std::move(draft->state);
            return std::nullopt;
        }
        const std::optional<std::string> ini =
            ReadWholeFile(JoinPath(earlier.folder, kIniFileName), kMaxSettingsFileBytes);
        if (!ini) return std::nullopt;
        SettingsRecord record;
        LoadSettingsFrom(*ini, record, DecimalSeparator());
        return StateOfRecord(record);
    } catch (const ZavError&) {
        // One unreadable entry must not keep the others from being offered.
        return std::nullopt;
    }
}

void frmMain::RestoreEarlierState() {
    if (!m_site) return;
    // Taken once, before anything changes: it is the side each difference is measured from and the
    // state undo returns to.
    const WindowState now = CurrentState();
    std::vector<WindowState> states;
    QStringList lines;
    for (const EarlierState& earlier : m_site->EarlierStates()) {
        std::optional<WindowState> state = EarlierWindowState(earlier);
        // A skipped entry goes into neither lines nor states, which keeps the two parallel. If the
        // second of three cannot be read, row 1 is the third entry in both.
        if (!state) continue;
        const StateDifference difference = CompareStates(now, *state);
        QStringList labels;
        for (const std::string& name : difference.fields) {
            for (const FieldControl& field : m_fieldControls) {
                if (field.key->name == name) labels << field.label;
            }
        }
        lines << EarlierStateLine(earlier.kind == EarlierState::Kind::Draft, earlier.time, labels, difference.added,
                                  difference.removed, difference.changed);
        states.push_back(std::move(*state));
    }
    if (states.empty()) {
        ShowMessage(this, MessageKind::Information, NoEarlierStatesText(m_site->Folder()));
        return;
    }
    const int chosen = Chooser()(this, lines);
    // Covers the -1 of a cancelled dialog and also an index out of range from a replaced chooser.
    if (chosen < 0 || chosen >= static_cast<int>(states.size())) return;
    WindowState after = std::move(states[static_cast<std::size_t>(chosen)]);
    // A draft brings its own editor texts, and these give way to what the user has in hand. Edit
    // index 0 becomes -1 in ApplyState, no edited row, since the old number could point at a
    // different row once the rows are replaced. Undo brings the old index back with the old rows.
    after.editor = now.editor;
    after.editIndex = 0;
    // The stack takes ownership of the command and drops any undone steps that could still have
    // been redone.
    m_history->push(new WindowStateCommand(*this, now, std::move(after)));
}
