/*
 * Adapts the data table to a read-only Qt table model by shifting every index by one. Row 0 of the
 * table holds the column names and column 0 is left out, so view cell (row r, column c) reads
 * table cell (c+1, r+1).
 */
#include "design/mainwindow/data_table_model.h"

#include "data/data_table.h"

namespace strellis::design {

void TDataTableModel::SetTable(const data::TDataTable* table) {
    // The reset around the pointer swap makes attached views drop every cached index and size
    // before the new table is read.
    beginResetModel();
    FTable = table;
    endResetModel();
}

void TDataTableModel::Reload() {
    beginResetModel();
    endResetModel();
}

int TDataTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !FTable)
        return 0;
    // Row 0 is the names row, so a table with RowCount 5 shows 4 records; a table with only names,
    // or no rows at all, shows none instead of a negative count.
    return std::max(FTable->RowCount() - 1, 0);
}

int TDataTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || !FTable)
        return 0;
    return std::max(FTable->ColCount() - 1, 0);
}

QVariant TDataTableModel::data(const QModelIndex& index, int role) const {
    if (!FTable || !index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    // Cell takes the column first: view row 0, column 0 reads table column 1, row 1. Tooltips show
    // the same text as the cell.
    return FTable->Cell(index.column() + 1, index.row() + 1);
}

QVariant TDataTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (!FTable || role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return FTable->Cell(section + 1, 0);
    return section + 1;
}

} // namespace strellis::design
