#include "ActionListCommands.h"

#include <algorithm>
#include <numeric>

namespace {

std::vector<int> Identity(int count) {
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    return order;
}

std::vector<bool> Marks(int count, const std::vector<int>& rows) {
    std::vector<bool> marked(static_cast<std::size_t>(count), false);
    for (int row : rows) marked[static_cast<std::size_t>(row)] = true;
    return marked;
}

}  // namespace

std::vector<int> OrderMovedUp(int count, const std::vector<int>& rows) {
    std::vector<int> order = Identity(count);
    std::vector<bool> moved = Marks(count, rows);
    // A row that is not moved sinks below the run of moved rows under it.
    for (std::size_t i = 1; i < order.size(); ++i) {
        // With 4 rows and rows 1 and 2 moved, row 0 is swapped down twice and the order becomes 1,
        // 2, 0, 3. Moved rows already at the top have no unmoved row above them and stay.
        if (moved[i] && !moved[i - 1]) {
            std::swap(order[i - 1], order[i]);
            // Exactly one of the two flags is set here, so flipping both makes the flags follow
            // their rows.
            moved[i - 1] = !moved[i - 1];
            moved[i] = !moved[i];
        }
    }
    return order;
}

std::vector<int> OrderMovedDown(int count, const std::vector<int>& rows) {
    std::vector<int> order = Identity(count);
    std::vector<bool> moved = Marks(count, rows);
    // Goes from the bottom up, so an unmoved row rises past the whole run above it: 4 rows with 1
    // and 2 moved give 0, 3, 1, 2. The test comes before the decrement, so the body last sees i =
    // 1 and an empty list skips it.
    for (std::size_t i = order.size(); i-- > 1;) {
        if (moved[i - 1] && !moved[i]) {
            std::swap(order[i - 1], order[i]);
            moved[i - 1] = !moved[i - 1];
            moved[i] = !moved[i];
        }
    }
    return order;
}

std::vector<int> OrderDropped(int count, const std::vector<int>& rows, int destination) {
    const std::vector<bool> moved = Marks(count, rows);
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(count));
    // Runs one past the last row so that a drop at count is met too. With 5 rows, moved 1 and 3
    // and destination 4, the order is 0, 2, 1, 3, 4. A destination outside 0 to count would leave
    // the moved rows out.
    for (int row = 0; row <= count; ++row) {
        if (row == destination) order.insert(order.end(), rows.begin(), rows.end());
        if (row < count && !moved[static_cast<std::size_t>(row)]) order.push_back(row);
    }
    return order;
}

bool IsIdentity(const std::vector<int>& order) {
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] != static_cast<int>(i)) return false;
    }
    return true;
}

ListChange MoveChange(const ActionRows& rows, const std::vector<int>& moved, const std::vector<int>& order) {
    ListChange change = RemoveChange(rows, moved);
    const std::vector<bool> marked = Marks(static_cast<int>(rows.size()), moved);
    for (std::size_t p = 0; p < order.size(); ++p) {
        if (marked[static_cast<std::size_t>(order[p])])
            change.inserted.push_back({static_cast<int>(p), rows.at(static_cast<std::size_t>(order[p]))});
    }
    return change;
}

ListChange InsertChange(int position, const ActionEntry& row) { return {{}, {{position, row}}}; }

ListChange CopyChange(const ActionRows& rows, const std::vector<int>& copied) {
    ListChange change;
    int added = 0;
    std::size_t first = 0;
    while (first < copied.size()) {
        std::size_t end = first + 1;
        while (end < copied.size() && copied[end - 1] + 1 == copied[end]) ++end;
        const int below = copied[end - 1] + 1 + added;
        for (std::size_t i = first; i < end; ++i) {
            change.inserted.push_back(
                {below + static_cast<int>(i - first), rows.at(static_cast<std::size_t>(copied[i]))});
        }
        added += static_cast<int>(end - first);
        first = end;
    }
    return change;
}

ListChange RemoveChange(const ActionRows& rows, const std::vector<int>& removed) {
    ListChange change;
    for (int row : removed) change.removed.push_back({row, rows.at(static_cast<std::size_t>(row))});
    return change;
}

ListChange OverwriteChange(const ActionRows& rows, int position, const ActionEntry& row) {
    return {{{position, rows.at(static_cast<std::size_t>(position))}}, {{position, row}}};
}

ListChange InsertRowsChange(int position, const ActionRows& inserted) {
    ListChange change;
    change.inserted.reserve(inserted.size());
    for (std::size_t i = 0; i < inserted.size(); ++i)
        change.inserted.push_back({position + static_cast<int>(i), inserted[i]});
    return change;
}

ListChange OverwriteRowsChange(const ActionRows& rows, const std::vector<std::pair<int, ActionEntry>>& changed) {
    ListChange change;
    change.removed.reserve(changed.size());
    change.inserted.reserve(changed.size());
    for (const auto& [position, row] : changed) {
        change.removed.push_back({position, rows.at(static_cast<std::size_t>(position))});
        change.inserted.push_back({position, row});
    }
    return change;
}

ListChange ReplaceAllChange(const ActionRows& rows, const ActionRows& replacement) {
    ListChange change;
    change.removed.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) change.removed.push_back({static_cast<int>(i), rows[i]});
    ListChange inserted = InsertRowsChange(0, replacement);
    change.inserted = std::move(inserted.inserted);
    return change;
}

int PositionThrough(int position, const ListChange& change, bool forward) {
    const std::vector<RowAt>& out = forward ? change.removed : change.inserted;
    const std::vector<RowAt>& in = forward ? change.inserted : change.removed;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i].position != position) continue;
        return out.size() == in.size() ? in[i].position : -1;
    }
    // A row the change leaves alone keeps its order among the others.
    int kept = position;
    // Compares with the original position, not the shrinking kept, because these positions are
    // from before the change.
    for (const RowAt& at : out) {
        if (at.position < position) --kept;
    }
    for (const RowAt& at : in) {
        // Relies on ascending positions: with rows 1 and 2 moved to 0 and 1, row 0 is pushed to 1
        // and then to 2.
        if (at.position <= kept) ++kept;
    }
    return kept;
}

int PositionInOrder(int position, const std::vector<int>& order) {
    const auto found = std::find(order.begin(), order.end(), position);
    return found == order.end() ? -1 : static_cast<int>(found - order.begin());
}

ActionListCommand::ActionListCommand(ActionListModel& model, ListChange change, EditorState before, EditorState after,
                                     Restore restore)
    : m_model(model), m_change(std::move(change)), m_before(std::move(before)), m_after(std::move(after)),
      m_restore(std::move(restore)) {}

void ActionListCommand::redo() {
    Run(true, m_done);
    m_done = true;
}

void ActionListCommand::undo() { Run(false, true); }

void ActionListCommand::Run(bool forward, bool select) {
    const EditorState& target = forward ? m_after : m_before;
    int editedRow = target.editedRow;
    bool restoreTexts = m_before.texts != m_after.texts;
    const int edited = m_model.EditedRow();
    if (edited != (forward ? m_before : m_after).editedRow) {
        editedRow = edited < 0 ? -1 : PositionThrough(edited, m_change, forward);
        restoreTexts = false;
    }
    m_model.Apply(m_change, forward);
    m_model.SetEditedRow(editedRow);
    std::optional<ListSelection> selection;
    if (select) {
        const std::vector<int> rows = ChangedPositions(m_change, forward);
        // A step that only removed rows selects the row that took the first one's place.
        int current = rows.empty() ? 0 : rows.front();
        if (rows.empty()) {
            const std::vector<int> gone = ChangedPositions(m_change, !forward);
            if (!gone.empty()) current = std::min(gone.front(), m_model.Count() - 1);
        }
        selection = ListSelection{rows, current};
        if (rows.empty() && current >= 0 && current < m_model.Count()) selection->rows.push_back(current);
    }
    m_restore(restoreTexts ? std::optional<ActionEntry>(target.texts) : std::nullopt, selection);
}
