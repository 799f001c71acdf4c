#pragma once
// Collects the records a reader produces, row by row, into a new data table: the first record
// is the header row and an empty fixed column goes before every record.

#include "data/data_table.h"

#include <QStringList>

namespace strellis::data {

// The most data columns a source may have: Excel's own limit (A to XFD). A wider record is
// refused rather than read into a table no label could use.
inline constexpr int kMaxSourceColumns = 16384;

// A read that keeps only the head of a source, for a command that shows a few rows: the first
// Keep data rows go into the table, the rest are only counted. Total receives the number of
// data rows the source holds.
struct HeadRows {
    qint64 Keep = 0;
    qint64 Total = 0;
};

class TableBuilder {
public:
    // With `headers`, every record is a data row under those headers (row 0 as given).
    TableBuilder();
    explicit TableBuilder(const QStringList& headers);

    // Names the source in error messages ("products.csv", "the sheet 'A' of book.xlsx").
    void SetSource(const QString& source) { FSource = source; }
    // Keeps only the first `rows` data rows; later ones are counted but not kept, so showing
    // the head of a large source does not hold all of it. Negative: keep every row.
    void KeepRows(qint64 rows) { FKeepRows = rows; }

    // Appends one record; the table widens to the widest record. Raises DataSourceError for a
    // record wider than kMaxSourceColumns.
    void AddRecord(QStringList fields);
    // Appends `count` empty records (gaps between the rows of a sheet).
    void AddEmptyRecords(qint64 count);
    // Records given so far, the header row included, kept or not.
    qint64 Records() const { return FRecords; }
    // Data rows given so far, kept or not.
    qint64 DataRows() const;

    // Moves the table into `target`, keeping its quantity column when that still exists. A
    // source with a header and no records gives a table with no data rows.
    void Finish(TDataTable& target);

private:
    bool Keeps() const;

    TDataTable FTable;
    QString FSource;
    qint64 FRecords = 0;
    qint64 FKeepRows = -1;
    int FWidth = 1; // columns of every record given, the fixed column included
    bool FHeaderGiven = false;
};

} // namespace strellis::data
