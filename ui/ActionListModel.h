// The rows of the action list as one vector of four texts per row, shown by the list view
// lsvAction, and the changes made to them as data (what a change removes and inserts), so that
// every change can be undone by running it backwards.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// One row: image, message, move word ("移動する" / "移動しない"), time; the list's four columns.
using ActionRow = std::array<QString, 4>;

// A row with its 0-based position in the list.
struct RowAt {
    int position;
    ActionRow row;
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

    ActionListModel(const QStringList& headers, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Rows can be dragged; drops land between rows (or below the last), never on a row.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override { return {kRowsMimeType}; }

    const QList<ActionRow>& Rows() const { return m_rows; }
    const ActionRow& Row(int row) const { return m_rows.at(row); }
    int Count() const { return static_cast<int>(m_rows.size()); }

    // Replaces every row at once (the window's filling).
    void SetRows(QList<ActionRow> rows);
    // Runs the change forward (removes, then inserts) or backward (the inserted rows removed,
    // the removed ones put back). The change must fit the rows as they are.
    void Apply(const ListChange& change, bool forward);

    // The row being edited (0-based; -1 for none): bold, and described as being edited.
    void SetEditedRow(int row);
    int EditedRow() const { return m_editedRow; }

private:
    void RemoveRows(const std::vector<RowAt>& rows);
    void InsertRows(const std::vector<RowAt>& rows);
    bool ReplaceInPlace(const std::vector<RowAt>& removed, const std::vector<RowAt>& inserted);

    QStringList m_headers;
    QList<ActionRow> m_rows;
    int m_editedRow = -1;
};
