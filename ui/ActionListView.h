// The action list lsvAction: a report view over the ActionListModel. Rows are selected whole,
// several at once with Shift and Ctrl; a drag moves the selected rows inside the list, and the
// window decides what a drop does (rowsDropped).
#pragma once

#include <QTreeView>

#include <functional>
#include <vector>

#include "ActionListModel.h"

class ActionListView : public QTreeView {
    Q_OBJECT

public:
    explicit ActionListView(QWidget* parent = nullptr);

    ActionListModel* Rows() const { return static_cast<ActionListModel*>(model()); }

    // The row the buttons work on (0-based): the current row, else the first selected one,
    // else the first row; -1 when the list is empty.
    int CurrentRow() const;
    // The selected rows (ascending); the current row alone when none is selected; none for an
    // empty list.
    std::vector<int> SelectedRows() const;
    // Selects exactly these rows, makes current the row given and scrolls it into view.
    void SelectRows(const std::vector<int>& rows, int current);
    // Makes the row current (and the only one selected) when asked, and scrolls it into view;
    // either way the sideways scroll stays where the user left it.
    void ShowRow(int row, bool makeCurrent);
    // Runs change (of the rows, the selection or the current row) with the sideways scroll
    // kept where the user left it: a new current row would bring column 1 back into view.
    void KeepSideways(const std::function<void()>& change);

    // What a drag of the selected rows carries: a mark of this list in this process, so that a
    // drop takes only rows dragged from here (another program's drag names no rows of ours).
    QMimeData* DragData() const;

signals:
    // The selected rows were dropped before the row at destination (0-based; the row count
    // for below the last row).
    void rowsDropped(int destination);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QByteArray DragMark() const;
    bool IsOwnDrag(const QDropEvent* event) const;
};
