#include "design/widgets/data_table_model.h"

#include "data/data_table.h"

#include <QColor>

namespace strellis::design {

void TDataTableModel::SetTable(data::TDataTable* table) {
    beginResetModel();
    FTable = table;
    endResetModel();
}

void TDataTableModel::Reload() {
    beginResetModel();
    endResetModel();
}

void TDataTableModel::WriteCell(int col, int row, const QString& text) {
    if (!FTable)
        return;
    FTable->SetCell(col, row, text);
    FTable->Modified = true;
    if (row == 0)
        emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
    else
        emit dataChanged(index(row - 1, col - 1), index(row - 1, col - 1));
}

int TDataTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !FTable)
        return 0;
    return std::max(FTable->RowCount() - 1, 0);
}

int TDataTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || !FTable)
        return 0;
    return std::max(FTable->ColCount() - 1, 0);
}

QVariant TDataTableModel::data(const QModelIndex& index, int role) const {
    if (!FTable || !index.isValid())
        return QVariant();
    const int col = index.column() + 1;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
        return FTable->Cell(col, index.row() + 1);
    case Qt::BackgroundRole:
        // The quantity column stands out in pale yellow.
        if (col == FTable->QuantityCtrlCol)
            return QColor(255, 255, 225);
        return QVariant();
    default:
        return QVariant();
    }
}

bool TDataTableModel::CanEdit() const {
    return !FReadOnly && FTable && FTable->Editable;
}

bool TDataTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!CanEdit() || !index.isValid() || role != Qt::EditRole)
        return false;
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    const QString before = FTable->Cell(col, row);
    const QString after = value.toString();
    if (before == after)
        return false;
    if (OnEdit)
        OnEdit(col, row, before, after);
    else
        WriteCell(col, row, after);
    return true;
}

Qt::ItemFlags TDataTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (CanEdit() && index.isValid())
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant TDataTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (!FTable || role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    const int col = section + 1;
    const QString name = FTable->Cell(col, 0);
    // The quantity column's header carries a star.
    return col == FTable->QuantityCtrlCol ? name + QStringLiteral(" *") : name;
}

} // namespace strellis::design
