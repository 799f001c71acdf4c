/*
 * Maps a file's extension to a reader and drives it: listing the sheets or tables a file offers,
 * loading one into the data table, and writing the table out as CSV. The workbook and Access
 * readers fill a TableBuilder, and its Finish hands the result to `table` only after the whole
 * read returned. Delimited text goes to LoadDelimitedStream, and SQLite goes through a
 * DatabaseSession query instead. The CSV export writes into a QSaveFile that is committed only
 * after every row was written.
 */
#include "data/sources/data_source.h"

#include "data/sources/database_source.h"
#include "data/sources/mdb_reader.h"
#include "data/sources/table_builder.h"
#include "data/sources/text_source.h"
#include "data/sources/xls_reader.h"
#include "data/sources/xlsx_reader.h"
#include "files/complete_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace strellis::data {

namespace {

// Builds the DRIVER:SETTINGS text that ParseConnection reads, with an absolute path so the
// connection does not depend on the working directory.
QString SqliteConnection(const QString& path) {
    return QStringLiteral("QSQLITE:") + QFileInfo(path).absoluteFilePath();
}

// isFile is false for a folder as well as for a missing path, so both get this error.
void RequireFile(const QString& path) {
    if (!QFileInfo(path).isFile())
        throw DataSourceError(QStringLiteral("The data file %1 does not exist.").arg(path));
}

// Raises when the file offers nothing or no name was chosen; the second error carries the names on
// offer. A non-empty name is not checked against the list here.
void RequireName(const QString& path, const QString& name, const QStringList& names,
                 const char* what) {
    if (names.isEmpty())
        throw DataSourceError(QStringLiteral("%1 holds no %2s.")
                                  .arg(QFileInfo(path).fileName(), QLatin1String(what)));
    if (name.isEmpty())
        throw DataSourceError(QStringLiteral("Choose a %1 of %2: %3")
                                  .arg(QLatin1String(what), QFileInfo(path).fileName(),
                                       names.join(QStringLiteral(", "))),
                              names);
}

} // namespace

SourceKind SourceKindOfFile(const QString& path) {
    // Only the last suffix counts, upper-cased: "Data.Csv" is delimited text, while "data.csv.bak"
    // is unsupported.
    const QString extension = QFileInfo(path).suffix().toUpper();
    if (extension == QLatin1String("TXT") || extension == QLatin1String("CSV"))
        return SourceKind::DelimitedText;
    if (extension == QLatin1String("XLS"))
        return SourceKind::Excel97;
    if (extension == QLatin1String("XLSX") || extension == QLatin1String("XLSM"))
        return SourceKind::ExcelXml;
    if (extension == QLatin1String("MDB") || extension == QLatin1String("MDE") ||
        extension == QLatin1String("ACCDB"))
        return SourceKind::Access;
    if (extension == QLatin1String("SQLITE") || extension == QLatin1String("SQLITE3") ||
        extension == QLatin1String("DB"))
        return SourceKind::SQLite;
    return SourceKind::Unsupported;
}

bool SourceHasNames(SourceKind kind) {
    return kind == SourceKind::Excel97 || kind == SourceKind::ExcelXml ||
           kind == SourceKind::Access || kind == SourceKind::SQLite;
}

// Delimited text has nothing to choose from and yields an empty list; an unsupported extension
// leaves the switch and reaches the error.
QStringList ListSourceNames(const QString& path) {
    RequireFile(path);
    switch (SourceKindOfFile(path)) {
    case SourceKind::Excel97:
        return XlsSheetNames(path);
    case SourceKind::ExcelXml:
        return XlsxWorkbook(path).SheetNames();
    case SourceKind::Access:
        return MdbTableNames(path);
    case SourceKind::SQLite:
        return DatabaseSession(SqliteConnection(path)).Tables();
    case SourceKind::DelimitedText:
        return {};
    case SourceKind::Unsupported:
        break;
    }
    throw DataSourceError(
        QStringLiteral("%1 is not a data file Strellis reads (use .csv, .txt, .xls, .xlsx, .xlsm, "
                       ".mdb, .mde, .sqlite or .db).")
            .arg(QFileInfo(path).fileName()));
}

void LoadSourceFile(const QString& path, const QString& name, TDataTable& table, bool keepHeaders,
                    HeadRows* head) {
    RequireFile(path);
    const SourceKind kind = SourceKindOfFile(path);
    // The readers that fill a builder: its table replaces `table` only when all went well.
    TableBuilder builder;
    builder.SetSource(QFileInfo(path).fileName());
    // The builder keeps only head->Keep data rows; finish stores the builder's row count in
    // head->Total.
    if (head)
        builder.KeepRows(head->Keep);
    // Runs only after a reader returned without raising; head->Total is set before Finish moves
    // the built table into `table`.
    auto finish = [&] {
        if (head)
            head->Total = builder.DataRows();
        builder.Finish(table);
    };
    switch (kind) {
    case SourceKind::DelimitedText: {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw DataSourceError(
                QStringLiteral("Cannot read the data file %1: %2").arg(path, file.errorString()));
        // Text files bypass the builder: the stream loader gets the open device, keepHeaders and
        // head itself.
        LoadDelimitedStream(file, QFileInfo(path).fileName(), table, keepHeaders, head);
        return;
    }
    case SourceKind::Excel97: {
        if (name.isEmpty()) // the reader checks a given name itself, in one pass
            RequireName(path, name, XlsSheetNames(path), "sheet");
        ReadXlsSheet(path, name, builder);
        finish();
        return;
    }
    case SourceKind::ExcelXml: {
        XlsxWorkbook book(path);
        // An empty name raises here; an unknown sheet is left for ReadSheet to report.
        RequireName(path, name, book.SheetNames(), "sheet");
        book.ReadSheet(name, builder);
        finish();
        return;
    }
    case SourceKind::Access: {
        const QStringList names = MdbTableNames(path);
        RequireName(path, name, names, "table");
        ReadMdbTable(path, name, builder);
        finish();
        return;
    }
    case SourceKind::SQLite: {
        DatabaseSession session(SqliteConnection(path));
        const QStringList names = session.Tables();
        RequireName(path, name, names, "table");
        // The name goes into SQL text, so an unknown name is refused before any query runs, with
        // the table list attached to the error.
        if (!names.contains(name))
            throw DataSourceError(QStringLiteral("The database %1 has no table named '%2'.")
                                      .arg(QFileInfo(path).fileName(), name),
                                  names);
        // QuoteIdentifier doubles any embedded double quote, so a name like a"b stays one
        // identifier; LoadQuery fills `table` and `head` itself.
        session.LoadQuery(QStringLiteral("SELECT * FROM ") + session.QuoteIdentifier(name), table,
                          head);
        return;
    }
    case SourceKind::Unsupported:
        break;
    }
    ListSourceNames(path); // raises the error for an unsupported file
}

// Raises on the first short write, naming `target`; lines written before it remain on the device.
void WriteCsv(const TDataTable& table, QIODevice& device, const QString& target, CsvCells cells) {
    auto write = [&](const QByteArray& bytes) {
        if (device.write(bytes) != bytes.size())
            throw DataSourceError(QStringLiteral("Cannot write the CSV file %1: %2")
                                      .arg(target, device.errorString()));
    };
    // The UTF-8 byte-order mark, which DecodeTextFile recognises when the file is read back.
    write("\xEF\xBB\xBF");
    // One row at a time, so a large table is not copied as text. The fixed column holds no
    // data (its numbers are drawn), so the file reads back as the same table.
    for (int r = 0; r < table.RowCount(); ++r) {
        QString line;
        // Column 0 is the fixed column and is skipped; every row from 0 on is written, the header
        // row included.
        for (int c = 1; c < table.ColCount(); ++c) {
            if (c > 1)
                line += QLatin1Char(',');
            // Example: with Guarded, =1+1 becomes '=1+1 and needs no quotes, while a,b becomes
            // "a,b".
            line += CsvCell(table.Cell(c, r), cells);
        }
        // Every row ends with CR LF, the last one included.
        line += QLatin1String("\r\n");
        // Each line is encoded and written on its own, so a write error stops at the row that
        // failed.
        write(line.toUtf8());
    }
}

void ExportCsvFile(const TDataTable& table, const QString& path, CsvCells cells) {
    // A folder that is missing is a mistyped path more often than a wish for a new folder.
    const QDir folder = QFileInfo(path).absoluteDir();
    if (!folder.exists())
        throw DataSourceError(QStringLiteral("Cannot write the CSV file %1: the folder %2 does "
                                             "not exist. Create it first, or choose another "
                                             "folder.")
                                  .arg(path, QDir::toNativeSeparators(folder.path())));
    // If WriteCsv raises, this QSaveFile is destroyed uncommitted and an existing file at `path`
    // is left as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw DataSourceError(
            QStringLiteral("Cannot write the CSV file %1: %2").arg(path, file.errorString()));
    WriteCsv(table, file, path, cells);
    QString reason;
    // The file takes its place only here; a failure is reported with the reason the commit gives.
    if (!CommitCompleteFile(file, &reason))
        throw DataSourceError(QStringLiteral("Cannot write the CSV file %1: %2").arg(path, reason));
}

} // namespace strellis::data
