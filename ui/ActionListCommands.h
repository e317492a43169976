// The changes the action list's commands make, built as ListChange data, and the one undo
// command that runs any of them forward and backward together with the action editor's state.
#pragma once

#include <QUndoCommand>

#include <functional>
#include <optional>
#include <vector>

#include "ActionListModel.h"

// What the action editor holds (the move as its code) and which row it edits (0-based, -1 for
// none), as one step of the history saw it.
struct EditorState {
    ActionEntry texts;
    int editedRow = -1;
};

// The rows a step selects (ascending) and the current one among them.
struct ListSelection {
    std::vector<int> rows;
    int current = -1;
};

// New orders of a list of count rows; order[p] is the position before the move of the row
// that stands at p after it. rows: the moved rows' positions, ascending. Rows that do not move
// keep their order among themselves.
// Up: each moved row trades places with the row above it, unless that row moves too or the
// row is at the top with the moved rows above it.
std::vector<int> OrderMovedUp(int count, const std::vector<int>& rows);
std::vector<int> OrderMovedDown(int count, const std::vector<int>& rows);
// The moved rows together, in their order, before the row at destination (count: at the end).
std::vector<int> OrderDropped(int count, const std::vector<int>& rows, int destination);
bool IsIdentity(const std::vector<int>& order);

// The change that puts the moved rows where order has them.
ListChange MoveChange(const ActionRows& rows, const std::vector<int>& moved, const std::vector<int>& order);
ListChange InsertChange(int position, const ActionEntry& row);
// A copy of each run of neighbouring rows directly below that run.
ListChange CopyChange(const ActionRows& rows, const std::vector<int>& copied);
ListChange RemoveChange(const ActionRows& rows, const std::vector<int>& removed);
ListChange OverwriteChange(const ActionRows& rows, int position, const ActionEntry& row);
// The rows inserted together before the row at position (the count: at the end).
ListChange InsertRowsChange(int position, const ActionRows& inserted);
// Each (row, new row) written over its row; rows ascending.
ListChange OverwriteRowsChange(const ActionRows& rows, const std::vector<std::pair<int, ActionEntry>>& changed);
// Every row replaced by the new ones.
ListChange ReplaceAllChange(const ActionRows& rows, const ActionRows& replacement);

// Where the row at position (0-based) stands after the change runs forward (backward when not
// forward); -1 when the change removes it. A change that removes as many rows as it inserts
// takes its i-th removed row to its i-th inserted place (a move keeps the moved rows' order, an
// overwrite keeps the row's place).
int PositionThrough(int position, const ListChange& change, bool forward);
// Where the row at position (0-based) stands in the new order.
int PositionInOrder(int position, const std::vector<int>& order);

// One step of the undo history. Redo runs the change forward and brings the editor to after,
// undo runs it backward and brings it to before: the model's edited row, then the window's
// restore with the editor's texts and the selection. The texts come back only when the step
// itself changed them (a delete that abandoned an edit), so that undoing a move keeps what the
// user has typed since. An edit the user started after the step (another row than the step
// left edited) stays on its row, with the editor as it is, and ends if its row goes. The
// selection is left alone on the first redo, which is the command itself and selects as it
// does.
class ActionListCommand : public QUndoCommand {
public:
    using Restore =
        std::function<void(const std::optional<ActionEntry>& texts, const std::optional<ListSelection>& selection)>;

    ActionListCommand(ActionListModel& model, ListChange change, EditorState before, EditorState after,
                      Restore restore);

    void redo() override;
    void undo() override;

private:
    void Run(bool forward, bool select);

    ActionListModel& m_model;
    ListChange m_change;
    EditorState m_before;
    EditorState m_after;
    Restore m_restore;
    bool m_done = false;
};
