#include "ActionListModel.h"

#include <QFont>

#include <algorithm>
#include <iterator>
#include <variant>

#include "ChoiceLists.h"
#include "UserLocale.h"
#include "Messages.h"

const QString ActionListModel::kRowsMimeType = QStringLiteral("application/x-zav-setting-action-rows");

std::vector<int> ChangedPositions(const ListChange& change, bool forward) {
    std::vector<int> positions;
    for (const RowAt& at : forward ? change.inserted : change.removed) positions.push_back(at.position);
    return positions;
}

ActionListModel::ActionListModel(const QStringList& headers, QObject* parent)
    : QAbstractTableModel(parent), m_headers(headers) {}

int ActionListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

int ActionListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_headers.size());
}

QVariant ActionListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= Count() || index.column() >= kColumns) return {};
    const bool edited = index.row() == m_editedRow;
    switch (role) {
        case Qt::DisplayRole: {
            const ActionEntry& row = Row(index.row());
            switch (FieldOfColumn(index.column())) {
                case ActionField::Image: return QString::fromStdString(row.Image);
                case ActionField::Message: return QString::fromStdString(row.Message);
                case ActionField::Move: return ChoiceWord(MoveChoice(), row.Move);
                case ActionField::Time: return QString::fromStdString(row.Time);
            }
            return {};
        }
        case Qt::FontRole:
            if (edited) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        case Qt::ToolTipRole:
        case Qt::AccessibleDescriptionRole: {
            const QString place = ActionRowLabel(index.row() + 1);
            return edited ? place + QStringLiteral("、") + EditedRowDescription() : place;
        }
        case kHintRole: return Hint(index);
        case Qt::AccessibleTextRole: {
            const QString shown = data(index, Qt::DisplayRole).toString();
            const QString hint = Hint(index);
            const QString text = shown.isEmpty() ? EmptyCellName() : shown;
            return hint.isEmpty() ? text : text + QLatin1Char(' ') + hint;
        }
        default: return {};
    }
}

QString ActionListModel::Hint(const QModelIndex& index) const {
    const ActionEntry& row = Row(index.row());
    switch (FieldOfColumn(index.column())) {
        case ActionField::Time:
            return row.Time.empty() && !m_defaultTime.isEmpty() ? DefaultTimeHint(m_defaultTime) : QString();
        case ActionField::Message: return MessageCodeHint(row.Message);
        default: return {};
    }
}

void ActionListModel::SetDefaultTime(const QString& text) {
    const auto parsed = ParseInteger(text.toStdString(), IntWidth::Int32, DecimalSeparator());
    const auto* value = std::get_if<std::int32_t>(&parsed);
    const QString time = value ? QString::fromStdString(IntegerToText(*value)) : QString();
    if (time == m_defaultTime) return;
    m_defaultTime = time;
    if (Count() > 0) {
        const int column = ColumnOf(ActionField::Time);
        emit dataChanged(index(0, column), index(Count() - 1, column), {Qt::DisplayRole, kHintRole});
    }
}

QVariant ActionListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_headers.size()) return {};
    if (role == Qt::ToolTipRole && m_headerTip) return m_headerTip();
    if (role != Qt::DisplayRole) return {};
    return m_headers.at(section);
}

Qt::ItemFlags ActionListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

void ActionListModel::SetRows(ActionRows rows) {
    beginResetModel();
    m_rows = std::move(rows);
    m_editedRow = -1;
    endResetModel();
}

void ActionListModel::Apply(const ListChange& change, bool forward) {
    const std::vector<RowAt>& out = forward ? change.removed : change.inserted;
    const std::vector<RowAt>& in = forward ? change.inserted : change.removed;
    if (ReplaceInPlace(out, in)) return;
    // Removal has to come first: the inserted positions count the list as it stands once the other
    // rows are gone.
    RemoveRows(out);
    InsertRows(in);
}

// An overwrite keeps the row's place, its selection and the list's scroll.
bool ActionListModel::ReplaceInPlace(const std::vector<RowAt>& removed, const std::vector<RowAt>& inserted) {
    if (removed.size() != inserted.size() || removed.empty()) return false;
    for (std::size_t i = 0; i < removed.size(); ++i) {
        if (removed[i].position != inserted[i].position) return false;
    }
    for (const RowAt& at : inserted) {
        m_rows[static_cast<std::size_t>(at.position)] = at.row;
        emit dataChanged(index(at.position, 0), index(at.position, columnCount() - 1));
    }
    return true;
}

// From the last run of neighbouring rows to the first, so that each position still holds.
void ActionListModel::RemoveRows(const std::vector<RowAt>& rows) {
    std::size_t end = rows.size();
    while (end > 0) {
        std::size_t first = end - 1;
        while (first > 0 && rows[first - 1].position + 1 == rows[first].position) --first;
        const int from = rows[first].position;
        const int to = rows[end - 1].position;
        beginRemoveRows({}, from, to);
        m_rows.erase(m_rows.begin() + from, m_rows.begin() + to + 1);
        endRemoveRows();
        end = first;
    }
}

// From the first run to the last: each position counts the rows inserted before it.
void ActionListModel::InsertRows(const std::vector<RowAt>& rows) {
    std::size_t first = 0;
    while (first < rows.size()) {
        std::size_t end = first + 1;
        while (end < rows.size() && rows[end - 1].position + 1 == rows[end].position) ++end;
        const int from = rows[first].position;
        beginInsertRows({}, from, from + static_cast<int>(end - first) - 1);
        std::vector<ActionEntry> run;
        run.reserve(end - first);
        for (std::size_t i = first; i < end; ++i) run.push_back(rows[i].row);
        m_rows.insert(m_rows.begin() + from, std::make_move_iterator(run.begin()), std::make_move_iterator(run.end()));
        endInsertRows();
        first = end;
    }
}

void ActionListModel::SetEditedRow(int row) {
    if (row == m_editedRow) return;
    const int before = m_editedRow;
    // Set before the signals, because views answer them by asking data again.
    m_editedRow = row;
    for (int changed : {before, row}) {
        // The old index may lie past the end after rows were removed, and -1 stands for no row;
        // neither has cells to repaint.
        if (changed >= 0 && changed < Count()) emit dataChanged(index(changed, 0), index(changed, columnCount() - 1));
    }
}
