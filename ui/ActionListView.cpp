#include "ActionListView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QScrollBar>

#include <algorithm>

namespace {

// Paints a cell as usual, then its hint (ActionListModel::kHintRole) greyed right after the
// text, or at the start of an empty cell.
class HintDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QString hint = index.data(ActionListModel::kHintRole).toString();
        if (hint.isEmpty()) return;
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QWidget* widget = item.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
        const QFontMetrics metrics(item.font);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const int used = item.text.isEmpty() ? 0 : metrics.horizontalAdvance(item.text + QLatin1Char(' '));
        room.adjust(margin + used, 0, -margin, 0);
        if (room.width() <= 0) return;
        painter->save();
        painter->setFont(item.font);
        painter->setPen(item.palette.color(QPalette::Disabled, QPalette::Text));
        painter->drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(hint, Qt::ElideRight, room.width()));
        painter->restore();
    }
};

}  // namespace

ActionListView::ActionListView(QWidget* parent) : QTreeView(parent) { setItemDelegate(new HintDelegate(this)); }

int ActionListView::CurrentRow() const {
    if (!model() || model()->rowCount() == 0) return -1;
    if (currentIndex().isValid()) return currentIndex().row();
    const QModelIndexList selected = selectionModel()->selectedRows();
    if (!selected.isEmpty()) return selected.first().row();
    return 0;
}

std::vector<int> ActionListView::SelectedRows() const {
    std::vector<int> rows;
    if (!model()) return rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
    // The selection model lists rows in no promised order, while the order and change builders
    // need them ascending.
    std::sort(rows.begin(), rows.end());
    if (rows.empty() && CurrentRow() >= 0) rows.push_back(CurrentRow());
    return rows;
}

void ActionListView::SelectRows(const std::vector<int>& rows, int current) {
    QItemSelection selection;
    const int last = model()->columnCount() - 1;
    // Spans all columns because selectedRows reports only rows selected in every column.
    for (int row : rows) selection.select(model()->index(row, 0), model()->index(row, last));
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (current >= 0 && current < model()->rowCount()) {
        // NoUpdate moves the current row without touching the selection just made; the view's own
        // setCurrentIndex could reduce it to one row.
        selectionModel()->setCurrentIndex(model()->index(current, 0), QItemSelectionModel::NoUpdate);
        ShowRow(current, false);
    }
}

void ActionListView::ShowRow(int row, bool makeCurrent) {
    const QModelIndex index = model()->index(row, 0);
    if (!index.isValid()) return;
    KeepSideways([&] {
        if (makeCurrent) setCurrentIndex(index);
        scrollTo(index);
    });
}

void ActionListView::KeepSideways(const std::function<void()>& change) {
    QScrollBar* sideways = horizontalScrollBar();
    const int kept = sideways->value();
    change();
    sideways->setValue(kept);
}

// The view's own drag would remove the dragged rows itself after a move; here the window
// moves them when they are dropped.
void ActionListView::startDrag(Qt::DropActions) {
    if (selectionModel()->selectedRows().isEmpty()) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(DragData());
    // The row under the pointer goes with it, as the user picked it up.
    const QRect row = visualRect(currentIndex());
    // Without a current row the rectangle is invalid, and the drag runs without a picture.
    if (row.isValid()) {
        const QRect whole(0, row.top(), viewport()->width(), row.height());
        drag->setPixmap(viewport()->grab(whole));
        // The pointer's place inside the row picture: a pointer at (30, 47) over a row whose top
        // is 40 gives (30, 7).
        drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - whole.topLeft());
    }
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

QByteArray ActionListView::DragMark() const {
    // The process id tells running programs apart and the address tells views within one program
    // apart.
    return QByteArray::number(QCoreApplication::applicationPid()) + ' ' +
           QByteArray::number(reinterpret_cast<quintptr>(this));
}

QMimeData* ActionListView::DragData() const {
    auto* data = new QMimeData;
    data->setData(ActionListModel::kRowsMimeType, DragMark());
    return data;
}

bool ActionListView::IsOwnDrag(const QDropEvent* event) const {
    // A drag without this type yields empty bytes, which never equal the mark.
    return event->mimeData() && event->mimeData()->data(ActionListModel::kRowsMimeType) == DragMark();
}

void ActionListView::dragEnterEvent(QDragEnterEvent* event) {
    if (!IsOwnDrag(event)) return event->ignore();
    QTreeView::dragEnterEvent(event);
}

void ActionListView::dragMoveEvent(QDragMoveEvent* event) {
    if (!IsOwnDrag(event)) return event->ignore();
    QTreeView::dragMoveEvent(event);
}

void ActionListView::dropEvent(QDropEvent* event) {
    if (!IsOwnDrag(event)) return event->ignore();
    // Before the row under the pointer when in its upper half, after it in its lower half.
    const QPoint at = event->position().toPoint();
    const QModelIndex under = indexAt(at);
    int destination = model()->rowCount();
    // Counted before any row is taken out, as in OrderDropped. For row 1 with top 20 and height 20
    // the centre is 29, so y = 28 gives 1 and y = 29 gives 2.
    if (under.isValid()) destination = at.y() < visualRect(under).center().y() ? under.row() : under.row() + 1;
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // Ends the drag state of the view: indicator, auto scroll.
    QDragLeaveEvent leave;
    QTreeView::dragLeaveEvent(&leave);
    // Comes last, so the drag state is already cleared when a handler changes the rows.
    emit rowsDropped(destination);
}
