#pragma once
// Files and databases that fill the data table: which reader a file needs, the sheets or
// tables it offers, loading one of them and writing the table out as CSV.

#include "data/data_table.h"
#include "data/delimited_text.h"
#include "data/sources/table_builder.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>

namespace strellis::data {

// Readers by file extension (upper-cased): .TXT .CSV, .XLS, .XLSX .XLSM, .MDB .MDE (.ACCDB),
// .SQLITE .SQLITE3 .DB.
enum class SourceKind { Unsupported, DelimitedText, Excel97, ExcelXml, Access, SQLite };
SourceKind SourceKindOfFile(const QString& path);
// True for the kinds that hold several sheets or tables to choose from.
bool SourceHasNames(SourceKind kind);

// A source that cannot be read. The message names the source; Names lists the sheets or tables
// on offer when the one asked for is missing (or none was given).
class DataSourceError : public DataFileError {
public:
    explicit DataSourceError(const QString& message, QStringList names = {})
        : DataFileError(message), Names(std::move(names)) {}
    QStringList Names;
};

// Answers the password of a database connection (empty: none). Never stored.
using PasswordProvider = std::function<QString(const QString& connection)>;

// The sheets of a workbook or the tables of an Access or SQLite file, in file order.
// Raises DataSourceError.
QStringList ListSourceNames(const QString& path);

// Reads a file into `table`. Excel, Access and SQLite files need the sheet or table `name`;
// an empty or unknown name raises DataSourceError with the names on offer. The first row
// (field names for Access and SQLite) becomes the headers and a fixed column is added before
// them. keepHeaders (delimited text only) keeps the table's headers and reads every line as a
// record. On any error the table is left as it was. With `head`, only the first rows are kept
// and the others counted.
void LoadSourceFile(const QString& path, const QString& name, TDataTable& table,
                    bool keepHeaders = false, HeadRows* head = nullptr);

// Writes the header row and every data row (not the fixed column) as CSV in UTF-8 with a
// byte-order mark, CR LF line ends, "," between cells and double quotes around a cell holding
// ",", '"' or a line break. Raises DataSourceError when it cannot be written; a missing folder
// is not created.
void ExportCsvFile(const TDataTable& table, const QString& path,
                   CsvCells cells = CsvCells::Guarded);
// The same onto an open device (standard output); `target` names it in messages.
void WriteCsv(const TDataTable& table, QIODevice& device, const QString& target,
              CsvCells cells = CsvCells::Guarded);

} // namespace strellis::data
