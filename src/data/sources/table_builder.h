#pragma once
// Collects the records a reader produces, row by row, into a new data table: the first record
// is the header row and an empty fixed column goes before every record.

#include "data/data_table.h"

#include <QStringList>

namespace strellis::data {

class TableBuilder {
public:
    // With `headers`, every record is a data row under those headers (row 0 as given).
    TableBuilder();
    explicit TableBuilder(const QStringList& headers);

    // Appends one record; the table widens to the widest record.
    void AddRecord(QStringList fields);
    // Appends `count` empty records (gaps between the rows of a sheet).
    void AddEmptyRecords(int count);
    int Records() const { return FRecords; }

    // Moves the table into `target`, keeping its quantity column when that still exists.
    void Finish(TDataTable& target);

private:
    TDataTable FTable;
    int FRecords = 0;
    bool FHeaderGiven = false;
};

} // namespace strellis::data
