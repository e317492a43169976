// The changes the action list's commands make, built as ListChange data, and the one undo
// command that runs any of them forward and backward together with the action editor's texts
// and EditIndex.
#pragma once

#include <QUndoCommand>

#include <cstdint>
#include <functional>
#include <vector>

#include "ActionListModel.h"

// What the action editor holds and which row it edits (EditIndex: 0 for none, else 1-based).
struct EditorState {
    ActionRow texts;
    std::int16_t editIndex = 0;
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
ListChange MoveChange(const QList<ActionRow>& rows, const std::vector<int>& moved, const std::vector<int>& order);
ListChange InsertChange(int position, const ActionRow& row);
// A copy of each run of neighbouring rows directly below that run.
ListChange CopyChange(const QList<ActionRow>& rows, const std::vector<int>& copied);
ListChange RemoveChange(const QList<ActionRow>& rows, const std::vector<int>& removed);
ListChange OverwriteChange(const QList<ActionRow>& rows, int position, const ActionRow& row);

// Where the row at position (0-based) stands after the change runs forward (backward when not
// forward); -1 when the change removes it. A change that removes as many rows as it inserts
// takes its i-th removed row to its i-th inserted place (a move keeps the moved rows' order, an
// overwrite keeps the row's place).
int PositionThrough(int position, const ListChange& change, bool forward);
// Where the row at position (0-based) stands in the new order.
int PositionInOrder(int position, const std::vector<int>& order);

// One step of the undo history. Redo runs the change forward and brings the editor to after,
// undo runs it backward and brings it to before. The editor's texts come back only when the
// change itself changed them (a delete that abandoned an edit), so that undoing a move keeps
// what the user has typed since. An edit the user started after the step (another row than the
// step left edited) stays on its row, with the editor as it is, and ends if its row goes.
// Restore is told whether to select the rows the step touched: not on the first redo, which is
// the command itself and selects as it does.
class ActionListCommand : public QUndoCommand {
public:
    using Restore = std::function<void(const EditorState& state, bool restoreTexts, bool select,
                                       const std::vector<int>& rows, int current)>;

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
