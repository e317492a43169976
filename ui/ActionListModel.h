// The rows of the action list as the settings' own ActionEntry rows, worded for the list view
// lsvAction in data(), and the changes made to them as data (what a change removes and
// inserts), so that every change can be undone by running it backwards. The model also knows
// which row the action editor edits.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "CellText.h"
#include "SettingsRecord.h"

// A row with its 0-based position in the list.
struct RowAt {
    int position;
    ActionEntry row;
};

// A change of the list: the rows removed, at their positions before the change (ascending),
// then the rows inserted, at their positions after it (ascending). A row that moves is removed
// and inserted; a row overwritten in place is removed and inserted at the same position.
struct ListChange {
    std::vector<RowAt> removed;
    std::vector<RowAt> inserted;
};

// The rows in their positions after the change when forward, before it when not.
std::vector<int> ChangedPositions(const ListChange& change, bool forward);

class ActionListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The MIME type of the rows dragged inside the list (the view fills it).
    static const QString kRowsMimeType;

    // The list's columns are the action's fields, in their order: image, message, move, time.
    static constexpr int ColumnOf(ActionField field) { return static_cast<int>(field); }
    static constexpr ActionField FieldOfColumn(int column) { return static_cast<ActionField>(column); }
    static constexpr int kColumns = 4;
    // What a cell means beside its text, shown greyed after it (ActionListView): the time an
    // empty 表示時間 takes, "(6000)", and the meaning of the message codes 0, 1 and 2. Empty for
    // the others. The stored texts are unchanged.
    static constexpr int kHintRole = Qt::UserRole + 1;

    ActionListModel(const QStringList& headers, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // The display words: texts as they are, the move as 移動する or 移動しない. Every cell's
    // tooltip and accessible description name its row as the messages do (アクション 5 行目);
    // its accessible text is 空欄 for an empty cell, with the greyed hint after it.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Rows can be dragged; drops land between rows (or below the last), never on a row.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override { return {kRowsMimeType}; }

    const ActionRows& Rows() const { return m_rows; }
    const ActionEntry& Row(int row) const { return m_rows.at(static_cast<std::size_t>(row)); }
    int Count() const { return static_cast<int>(m_rows.size()); }
    // The caption of the field's column ("画像", ...).
    QString Header(ActionField field) const { return m_headers.value(ColumnOf(field)); }

    // The tooltip of the column captions, asked for when it shows (the window tells how long the
    // selected rows last).
    void SetHeaderToolTip(std::function<QString()> tip) { m_headerTip = std::move(tip); }
    // The text of アクション時表示時間 as the window has it: an empty 表示時間 takes its number.
    void SetDefaultTime(const QString& text);

    // Replaces every row at once (the window's filling); no row is edited then.
    void SetRows(ActionRows rows);
    // Runs the change forward (removes, then inserts) or backward (the inserted rows removed,
    // the removed ones put back). The change must fit the rows as they are.
    void Apply(const ListChange& change, bool forward);

    // The row the action editor edits (0-based; -1 for none): bold, and described as being
    // edited. The next set overwrites it; with none, the next set appends a row.
    void SetEditedRow(int row);
    int EditedRow() const { return m_editedRow; }

    // Calls slot of receiver after every change of the rows: a cell's text, rows inserted,
    // removed or moved, the whole list replaced or laid out anew.
    template <typename Receiver, typename Slot>
    void OnRowsChanged(Receiver* receiver, Slot slot) {
        connect(this, &QAbstractItemModel::dataChanged, receiver, slot);
        connect(this, &QAbstractItemModel::rowsInserted, receiver, slot);
        connect(this, &QAbstractItemModel::rowsRemoved, receiver, slot);
        connect(this, &QAbstractItemModel::rowsMoved, receiver, slot);
        connect(this, &QAbstractItemModel::modelReset, receiver, slot);
        connect(this, &QAbstractItemModel::layoutChanged, receiver, slot);
    }

private:
    QString Hint(const QModelIndex& index) const;
    void RemoveRows(const std::vector<RowAt>& rows);
    void InsertRows(const std::vector<RowAt>& rows);
    bool ReplaceInPlace(const std::vector<RowAt>& removed, const std::vector<RowAt>& inserted);

    QStringList m_headers;
    ActionRows m_rows;
    int m_editedRow = -1;
    std::function<QString()> m_headerTip;
    QString m_defaultTime;  // the common time as an integer's text, empty while the box holds none
};
