#include "data/sources/table_builder.h"

#include <algorithm>

namespace strellis::data {

TableBuilder::TableBuilder() {
    FTable.SetRowCount(0);
    FTable.SetColCount(1);
}

TableBuilder::TableBuilder(const QStringList& headers) : TableBuilder() {
    FTable.SetColCount(std::max(1, static_cast<int>(headers.size())));
    FTable.SetRowCount(1);
    for (int c = 0; c < headers.size(); ++c)
        FTable.SetCell(c, 0, headers[c]);
    FHeaderGiven = true;
}

void TableBuilder::AddRecord(QStringList fields) {
    const int row = FTable.RowCount();
    if (!FHeaderGiven || row > 0)
        fields.prepend(QString()); // the fixed column
    if (fields.size() > FTable.ColCount())
        FTable.SetColCount(static_cast<int>(fields.size()));
    FTable.SetRowCount(row + 1);
    for (int c = 0; c < fields.size(); ++c)
        FTable.SetCell(c, row, std::move(fields[c]));
    ++FRecords;
}

void TableBuilder::AddEmptyRecords(int count) {
    if (count > 0)
        FTable.SetRowCount(FTable.RowCount() + count);
    FRecords += std::max(count, 0);
}

void TableBuilder::Finish(TDataTable& target) {
    // A table always has its header row and one data row.
    if (FTable.RowCount() < 2)
        FTable.SetRowCount(2);
    if (FTable.ColCount() < 2)
        FTable.SetColCount(2);
    if (!FHeaderGiven)
        FTable.SetColWidth(0, TDataTable::kImportedFixedWidth);
    else
        FTable.SetColWidth(0, target.ColWidth(0));
    const int quantity = target.QuantityCtrlCol;
    FTable.QuantityCtrlCol = quantity < FTable.ColCount() ? quantity : -1;
    FTable.Editable = target.Editable;
    FTable.Modified = true;
    FTable.SetCurrent(1, 1);
    target = std::move(FTable);
    FTable = TDataTable();
    FRecords = 0;
}

} // namespace strellis::data
