/*
 * Builds a TDataTable from records given one at a time, with an empty fixed column put before each
 * stored record. AddRecord and AddEmptyRecords count every record in FRecords, but store rows only
 * while Keeps allows, so a large source can be counted without being held. The table widens to the
 * widest record seen. Finish sets the last table settings and moves the table into the target.
 */
#include "data/sources/table_builder.h"

#include "data/sources/data_source.h"

#include <QLocale>

#include <algorithm>

namespace strellis::data {

TableBuilder::TableBuilder() {
    FTable.SetRowCount(0);
    // One column, the fixed one, and no rows until records arrive.
    FTable.SetColCount(1);
}

TableBuilder::TableBuilder(const QStringList& headers) : TableBuilder() {
    FTable.SetColCount(std::max(1, static_cast<int>(headers.size())));
    FTable.SetRowCount(1);
    for (int c = 0; c < headers.size(); ++c)
        FTable.SetCell(c, 0, headers[c]);
    FWidth = FTable.ColCount();
    // With a given header row, every record counts as a data row.
    FHeaderGiven = true;
}

qint64 TableBuilder::DataRows() const {
    // Without given headers the first record is the header, so 3 records mean 2 data rows, and 0
    // records give 0, not -1.
    return FHeaderGiven ? FRecords : std::max<qint64>(FRecords - 1, 0);
}

// Whether the next record is kept: the header always, data rows up to the kept number.
bool TableBuilder::Keeps() const {
    // A negative FKeepRows keeps everything. With KeepRows(2) and no given header, records 1 to 3
    // are kept (the header plus 2 data rows) and the 4th is only counted.
    return FKeepRows < 0 || (FRecords == 0 && !FHeaderGiven) || DataRows() < FKeepRows;
}

void TableBuilder::AddRecord(QStringList fields) {
    if (fields.size() > kMaxSourceColumns) {
        const QLocale english(QLocale::English);
        throw DataSourceError(
            QStringLiteral("%1 has %2 fields in its row %3, more than the %4 columns a data "
                           "source may have. Check the delimiter of the file, or remove the "
                           "columns that are not needed.")
                .arg(FSource.isEmpty() ? QStringLiteral("The data source") : FSource,
                     english.toString(fields.size()), english.toString(FRecords + 1),
                     english.toString(kMaxSourceColumns)));
    }
    // The +1 is for the fixed column prepended below; the width grows for counted-only records
    // too.
    FWidth = std::max(FWidth, static_cast<int>(fields.size()) + 1);
    if (Keeps()) {
        fields.prepend(QString()); // the fixed column
        FTable.AppendRow(std::move(fields));
    }
    if (FTable.ColCount() < FWidth)
        FTable.SetColCount(FWidth);
    ++FRecords;
}

void TableBuilder::AddEmptyRecords(qint64 count) {
    if (count <= 0)
        return;
    const qint64 header = FRecords == 0 && !FHeaderGiven ? 1 : 0; // an empty header row
    qint64 kept = count;
    if (FKeepRows >= 0)
        kept = header + std::clamp<qint64>(FKeepRows - DataRows(), 0, count - header);
    FTable.SetRowCount(FTable.RowCount() + static_cast<int>(kept));
    FRecords += count; // the rest counted, not kept
}

void TableBuilder::Finish(TDataTable& target) {
    // A table always has its header row; a source without records has no data rows.
    if (FTable.RowCount() < 1)
        FTable.SetRowCount(1);
    // At least the fixed column and one data column.
    if (FTable.ColCount() < 2)
        FTable.SetColCount(2);
    if (!FHeaderGiven)
        FTable.SetColWidth(0, TDataTable::kImportedFixedWidth);
    else
        FTable.SetColWidth(0, target.ColWidth(0));
    const int quantity = target.QuantityCtrlCol;
    // A quantity column beyond the new width is dropped as -1.
    FTable.QuantityCtrlCol = quantity < FTable.ColCount() ? quantity : -1;
    FTable.Editable = target.Editable;
    FTable.Modified = true;
    FTable.SetCurrent(1, 1);
    target = std::move(FTable);
    // FTable and FRecords are cleared after the move; the other settings stay as they were.
    FTable = TDataTable();
    FRecords = 0;
}

} // namespace strellis::data
