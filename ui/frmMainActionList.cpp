// The action list's own commands: its keys, its context menu, the drag of rows, and the undo
// history of every change to the list. The three buttons are in frmMainCommands.cpp.
#include "frmMain.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QUndoStack>

#include <limits>

#include "ActionListCommands.h"
#include "ActionListView.h"
#include "ChoiceLists.h"
#include "Desktop.h"
#include "FileIo.h"
#include "MessageBox.h"
#include "Messages.h"

namespace {

// The settings' action number is 16 bits wide: a longer list would have rows that no edit
// could address.
constexpr int kMostRows = std::numeric_limits<std::int16_t>::max();

// setText also clears the box's own undo history, so after a restore the user cannot undo typing
// back past the restored text.
void SetEditorText(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    // Show a long text from its beginning, as the boxes of the basic settings do.
    edit->setCursorPosition(0);
}

}  // namespace

void frmMain::BuildListCommands() {
    m_history = new QUndoStack(this);
    m_listMenu = new QMenu(this);
    m_listMenu->setObjectName(QStringLiteral("mnuActionList"));

    // Keys of the list's own commands work while the list has the focus; undo and redo
    // anywhere in the window, except in a text box, which undoes its own typing.
    const auto make = [this](QAction*& action, const char* name, ListCommand command, QList<QKeySequence> keys,
                             Qt::ShortcutContext context, auto slot) {
        action = new QAction(ListCommandCaption(command), lsvAction);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcuts(keys);
        action->setShortcutContext(context);
        action->setShortcutVisibleInContextMenu(true);
        lsvAction->addAction(action);
        connect(action, &QAction::triggered, this, slot);
    };
    const Qt::ShortcutContext list = Qt::WidgetShortcut;
    make(m_actMoveUp, "actMoveUp", ListCommand::MoveUp, {QKeySequence(Qt::CTRL | Qt::Key_Up)}, list,
         &frmMain::MoveSelectedUp);
    make(m_actMoveDown, "actMoveDown", ListCommand::MoveDown, {QKeySequence(Qt::CTRL | Qt::Key_Down)}, list,
         &frmMain::MoveSelectedDown);
    make(m_actInsert, "actInsert", ListCommand::InsertBefore, {QKeySequence(Qt::CTRL | Qt::Key_Insert)}, list,
         &frmMain::InsertBeforeSelected);
    make(m_actCopy, "actCopy", ListCommand::Copy, {QKeySequence(Qt::CTRL | Qt::Key_D)}, list, &frmMain::CopySelected);
    make(m_actEdit, "actEdit", ListCommand::Edit, {QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return)}, list,
         &frmMain::cmdActSyusei_Click);
    make(m_actDelete, "actDelete", ListCommand::Delete, {QKeySequence(Qt::Key_Delete)}, list, &frmMain::DeleteSelected);
    make(m_actSelectAll, "actSelectAll", ListCommand::SelectAll, {QKeySequence(Qt::CTRL | Qt::Key_A)}, list,
         [this] { lsvAction->selectAll(); });
    make(m_actUndo, "actUndo", ListCommand::Undo, {QKeySequence(Qt::CTRL | Qt::Key_Z)}, Qt::WindowShortcut,
         [this] { lsvAction->KeepSideways([this] { m_history->undo(); }); });
    make(m_actRedo, "actRedo", ListCommand::Redo,
         {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}, Qt::WindowShortcut,
         [this] { lsvAction->KeepSideways([this] { m_history->redo(); }); });
    m_listMenu->addActions({m_actMoveUp, m_actMoveDown, m_actInsert, m_actCopy});
    m_listMenu->addSeparator();
    m_listMenu->addActions({m_actEdit, m_actDelete});
    m_listMenu->addSeparator();
    m_listMenu->addActions({m_actUndo, m_actRedo});
    m_listMenu->addSeparator();
    m_listMenu->addAction(m_actSelectAll);
    BuildBulkCommands();
    make(m_actAbout, "actAbout", ListCommand::About, {QKeySequence(Qt::Key_F1)}, Qt::WindowShortcut,
         &frmMain::ShowAbout);
    m_listMenu->addSeparator();
    m_listMenu->addAction(m_actAbout);
    // The menu by the keyboard where the system does not turn Shift+F10 into a menu of its own
    // (Windows does): at the current row, or the list's top left corner.
    auto* menuKey = new QAction(lsvAction);
    menuKey->setObjectName(QStringLiteral("actListMenuKey"));
    menuKey->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
    menuKey->setShortcutContext(Qt::WidgetShortcut);
    lsvAction->addAction(menuKey);
    connect(menuKey, &QAction::triggered, this, [this] {
        const QRect row = lsvAction->visualRect(lsvAction->currentIndex());
        ShowListMenu(row.isValid() ? row.bottomLeft() : QPoint(0, 0));
    });

    lsvAction->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lsvAction, &QWidget::customContextMenuRequested, this, &frmMain::ShowListMenu);
    connect(lsvAction, &QAbstractItemView::doubleClicked, this, &frmMain::cmdActSyusei_Click);
    connect(lsvAction, &ActionListView::rowsDropped, this, &frmMain::DropSelected);

    // A command that cannot apply is greyed, and its key does nothing.
    QItemSelectionModel* selection = lsvAction->selectionModel();
    connect(selection, &QItemSelectionModel::selectionChanged, this, &frmMain::UpdateListCommands);
    connect(selection, &QItemSelectionModel::currentChanged, this, &frmMain::UpdateListCommands);
    ActionListModel* model = lsvAction->Rows();
    connect(model, &QAbstractItemModel::rowsInserted, this, &frmMain::UpdateListCommands);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &frmMain::UpdateListCommands);
    connect(model, &QAbstractItemModel::modelReset, this, &frmMain::UpdateListCommands);
    // The history ends after the list, whose actions are gone by then.
    connect(m_history, &QUndoStack::canUndoChanged, m_actUndo, [this] { UpdateListCommands(); });
    connect(m_history, &QUndoStack::canRedoChanged, m_actUndo, [this] { UpdateListCommands(); });
    UpdateListCommands();
}

void frmMain::UpdateListCommands() {
    const int count = lsvAction->Rows()->Count();
    const std::vector<int> rows = lsvAction->SelectedRows();
    m_actMoveUp->setEnabled(!IsIdentity(OrderMovedUp(count, rows)));
    m_actMoveDown->setEnabled(!IsIdentity(OrderMovedDown(count, rows)));
    m_actInsert->setEnabled(count > 0 && count < kMostRows);
    m_actCopy->setEnabled(!rows.empty() && count + static_cast<int>(rows.size()) <= kMostRows);
    m_actEdit->setEnabled(count > 0);
    m_actDelete->setEnabled(!rows.empty());
    m_actSelectAll->setEnabled(count > 0);
    m_actUndo->setEnabled(m_history->canUndo());
    m_actRedo->setEnabled(m_history->canRedo());
    UpdateBulkCommands(count, !rows.empty());
}

// The requested position is relative to the list's viewport, not to its outer frame, hence the
// mapping through the viewport. popup returns at once, without waiting for a choice.
void frmMain::ShowListMenu(const QPoint& at) {
    UpdateListCommands();
    m_listMenu->popup(lsvAction->viewport()->mapToGlobal(at));
}

void frmMain::ShowAbout() {
    if (ShowMessage(this, MessageKind::Information, AboutText(ProgramFolder()), MessageAnswer::Ok,
                    OpenFolderCaption()) == MessageAnswer::Extra) {
        OpenInDesktop(ProgramFolder());
    }
}

int frmMain::EditIndex() const { return lsvAction->Rows()->EditedRow() + 1; }

ActionEntry frmMain::EditorTexts() const {
    return {txtAct_Image->text().toStdString(), txtAct_Message->text().toStdString(),
            ChoiceStored(MoveChoice(), cboAct_Move->currentText()), txtAct_Time->text().toStdString()};
}

EditorState frmMain::Editor() const { return {EditorTexts(), lsvAction->Rows()->EditedRow()}; }

void frmMain::SetEditorTexts(const ActionEntry& texts) {
    SetEditorText(txtAct_Image, QString::fromStdString(texts.Image));
    SetEditorText(txtAct_Message, QString::fromStdString(texts.Message));
    cboAct_Move->setCurrentText(ChoiceWord(MoveChoice(), texts.Move));
    SetEditorText(txtAct_Time, QString::fromStdString(texts.Time));
}

// The change runs at once, as the history's newest step.
void frmMain::PushListChange(ListChange change, const EditorState& after) {
    const auto restore = [this](const std::optional<ActionEntry>& texts,
                                const std::optional<ListSelection>& selection) {
        if (texts) SetEditorTexts(*texts);
        if (selection) lsvAction->SelectRows(selection->rows, selection->current);
    };
    m_history->push(new ActionListCommand(*lsvAction->Rows(), std::move(change), Editor(), after, restore));
}

void frmMain::PushAddedRows(ListChange change) {
    EditorState after = Editor();
    if (after.editedRow >= 0) after.editedRow = PositionThrough(after.editedRow, change, true);
    const std::vector<int> added = ChangedPositions(change, true);
    lsvAction->KeepSideways([&] {
        PushListChange(std::move(change), after);
        lsvAction->SelectRows(added, added.front());
    });
}

void frmMain::MoveSelected(const std::vector<int>& order, const std::vector<int>& rows) {
    if (rows.empty() || IsIdentity(order)) return;
    const int current = PositionInOrder(lsvAction->CurrentRow(), order);
    EditorState after = Editor();
    if (after.editedRow >= 0) after.editedRow = PositionInOrder(after.editedRow, order);
    ListChange change = MoveChange(lsvAction->Rows()->Rows(), rows, order);
    const std::vector<int> moved = ChangedPositions(change, true);
    lsvAction->KeepSideways([&] {
        PushListChange(std::move(change), after);
        lsvAction->SelectRows(moved, current);
    });
    AnnounceMovedRow(current);
}

// A screen reader hears where the row went and what it holds: the list's description says it,
// and the focus comes to the row's first cell in its new place.
void frmMain::AnnounceMovedRow(int row) {
    if (row < 0 || row >= lsvAction->Rows()->Count()) return;
    const ActionListModel& rows = *lsvAction->Rows();
    QStringList texts;
    for (int column = 0; column < ActionListModel::kColumns; ++column) {
        texts << rows.index(row, column).data(Qt::AccessibleTextRole).toString();
    }
    lsvAction->setAccessibleDescription(MovedRowText(row + 1, texts));
    if (!QAccessible::isActive()) return;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(lsvAction);
    QAccessibleTableInterface* table = list ? list->tableInterface() : nullptr;
    QAccessibleInterface* cell = table ? table->cellAt(row, 0) : nullptr;
    if (!cell) return;
    QAccessibleEvent focus(lsvAction, QAccessible::Focus);
    focus.setChild(list->indexOfChild(cell));
    QAccessible::updateAccessibility(&focus);
}

void frmMain::MoveSelectedUp() {
    const std::vector<int> rows = lsvAction->SelectedRows();
    MoveSelected(OrderMovedUp(lsvAction->Rows()->Count(), rows), rows);
}

void frmMain::MoveSelectedDown() {
    const std::vector<int> rows = lsvAction->SelectedRows();
    MoveSelected(OrderMovedDown(lsvAction->Rows()->Count(), rows), rows);
}

// The selected rows are the ones dragged; destination is passed on to OrderDropped unchanged.
void frmMain::DropSelected(int destination) {
    const std::vector<int> rows = lsvAction->SelectedRows();
    MoveSelected(OrderDropped(lsvAction->Rows()->Count(), rows, destination), rows);
}

void frmMain::InsertBeforeSelected() {
    const int count = lsvAction->Rows()->Count();
    const std::vector<int> rows = lsvAction->SelectedRows();
    if (rows.empty() || count >= kMostRows) return;
    PushAddedRows(InsertChange(rows.front(), EditorTexts()));
}

void frmMain::CopySelected() {
    const int count = lsvAction->Rows()->Count();
    const std::vector<int> rows = lsvAction->SelectedRows();
    if (rows.empty() || count + static_cast<int>(rows.size()) > kMostRows) return;
    PushAddedRows(CopyChange(lsvAction->Rows()->Rows(), rows));
}

void frmMain::DeleteSelected() { DeleteRows(lsvAction->SelectedRows()); }

// As the delete button does for one row: a pending edit is abandoned and the editor emptied.
void frmMain::DeleteRows(const std::vector<int>& rows) {
    if (rows.empty()) return;
    EditorState after = Editor();
    if (after.editedRow >= 0) after = {{"", "", ChoiceStored(MoveChoice(), MoveChoice().first), ""}, -1};
    PushListChange(RemoveChange(lsvAction->Rows()->Rows(), rows), after);
    // The row that moved up into the first removed row's place, or the new last row.
    const int count = lsvAction->Rows()->Count();
    if (count > 0) lsvAction->ShowRow(std::min(rows.front(), count - 1), true);
}
