/*
 * Reads Access database tables through libmdb as rows of text. MdbFile opens a file and its table
 * catalogue for one call and closes it when destroyed. MdbTableNames lists the user tables.
 * ReadMdbTable finds one table, binds a text buffer to each column, and passes the TableBuilder a
 * header record of field names followed by one record per row. Values of non-text columns are
 * tidied through NumberText.
 */
#include "data/sources/mdb_reader.h"

#include "data/progress.h"
#include "data/sources/data_source.h"

#include <QFile>
#include <QFileInfo>

#include <clocale>
#include <memory>
#include <vector>

// glib first: mdbtools.h uses its types without including it.
#include <glib.h>

#include <mdbtools.h>

namespace strellis::data {

namespace {

class MdbFile {
public:
    explicit MdbFile(const QString& path) : FSource(QFileInfo(path).fileName()) {
        if (!QFileInfo(path).isFile())
            throw DataSourceError(QStringLiteral("The database %1 does not exist.").arg(path));
        FHandle = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
        // A constructor that throws never runs the destructor, so a handle whose catalogue cannot
        // be read is closed here before the throw.
        if (!FHandle || !mdb_read_catalog(FHandle, MDB_TABLE)) {
            if (FHandle)
                mdb_close(FHandle);
            FHandle = nullptr;
            throw DataSourceError(
                QStringLiteral("%1 is not a readable Access database (damaged, truncated or of "
                               "an unknown version).")
                    .arg(FSource));
        }
        // These fixed date and boolean formats keep row text the same under any locale, and
        // ReadMdbTable relies on the date form to cut a midnight time.
        mdb_set_date_fmt(FHandle, "%Y-%m-%d %H:%M:%S");
        mdb_set_boolean_fmt_words(FHandle);
    }
    ~MdbFile() {
        if (FHandle)
            mdb_close(FHandle);
    }
    MdbFile(const MdbFile&) = delete;
    MdbFile& operator=(const MdbFile&) = delete;

    // User tables with their catalogue entries.
    std::vector<std::pair<QString, MdbCatalogEntry*>> Tables() const {
        std::vector<std::pair<QString, MdbCatalogEntry*>> tables;
        for (guint i = 0; i < FHandle->num_catalog; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(FHandle->catalog, i));
            if (entry->object_type == MDB_TABLE && !mdb_is_system_table(entry))
                tables.emplace_back(QString::fromUtf8(entry->object_name), entry);
        }
        return tables;
    }
    static QStringList Names(const std::vector<std::pair<QString, MdbCatalogEntry*>>& tables) {
        QStringList names;
        for (const auto& t : tables)
            names.append(t.first);
        return names;
    }
    const QString& Source() const { return FSource; }

private:
    QString FSource;
    MdbHandle* FHandle = nullptr;
};

// Numbers as libmdb prints them, with the decimal point whatever the C locale says and
// without the padding zeros of its fixed precision.
QString NumberText(QString text, int type) {
    // Under a locale whose decimal point is ',', a double may arrive as "12,500000". It becomes
    // "12.500000", and stripping then gives "12.5", while "3.000000" gives "3". Text without a '.'
    // keeps its zeros, so "100" stays "100".
    const char* point = std::localeconv()->decimal_point;
    if (point && point[0] && point[0] != '.')
        text.replace(QLatin1Char(point[0]), QLatin1Char('.'));
    if ((type == MDB_FLOAT || type == MDB_DOUBLE) && text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

} // namespace

QStringList MdbTableNames(const QString& path) {
    MdbFile file(path);
    return MdbFile::Names(file.Tables());
}

void ReadMdbTable(const QString& path, const QString& tableName, TableBuilder& builder) {
    MdbFile file(path);
    const auto tables = file.Tables();
    // The loop does not stop at a match, so if two tables share a name, the later one in the
    // catalogue is read.
    MdbCatalogEntry* entry = nullptr;
    for (const auto& t : tables)
        if (t.first == tableName)
            entry = t.second;
    if (!entry)
        throw DataSourceError(QStringLiteral("The database %1 has no table named '%2'.")
                                  .arg(file.Source(), tableName),
                              MdbFile::Names(tables));
    MdbTableDef* table = mdb_read_table(entry);
    // Until the guard below exists, a definition whose columns cannot be read has to be freed by
    // hand.
    if (!table || !mdb_read_columns(table)) {
        if (table)
            mdb_free_tabledef(table);
        throw DataSourceError(
            QStringLiteral("The table '%1' of %2 cannot be read (damaged database).")
                .arg(tableName, file.Source()));
    }
    // Freed however the reading ends (an error, a stop).
    const std::unique_ptr<MdbTableDef, void (*)(MdbTableDef*)> tableGuard(table, mdb_free_tabledef);
    const unsigned int columns = table->num_cols;
    const size_t bindSize = entry->mdb->bind_size;
    // Each column gets libmdb's bind size plus one spare byte. Its length slot receives the byte
    // count of the current row's value.
    std::vector<std::vector<char>> buffers(columns, std::vector<char>(bindSize + 1));
    std::vector<int> lengths(columns, 0);
    std::vector<int> types(columns, 0);
    QStringList headers;
    for (unsigned int i = 0; i < columns; ++i) {
        auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        headers.append(QString::fromUtf8(column->name));
        types[i] = column->col_type;
        // libmdb numbers bound columns from 1.
        mdb_bind_column(table, static_cast<int>(i) + 1, buffers[i].data(), &lengths[i]);
    }
    builder.AddRecord(headers);
    mdb_rewind_table(table);
    while (mdb_fetch_row(table)) {
        QStringList record;
        for (unsigned int i = 0; i < columns; ++i) {
            QString text;
            // OLE columns and empty values become empty cells. The length is capped at the bind
            // size, so the text never runs past the bound bytes.
            if (types[i] != MDB_OLE && lengths[i] > 0) {
                const int length = std::min<int>(lengths[i], static_cast<int>(bindSize));
                text = QString::fromUtf8(buffers[i].data(), length);
                // With the date format set in MdbFile, a midnight value ends in " 00:00:00", and
                // chopping those 9 characters leaves the date alone. A date with a time goes on to
                // NumberText like the other non-text types.
                if (types[i] == MDB_DATETIME && text.endsWith(QLatin1String(" 00:00:00")))
                    text.chop(9);
                else if (types[i] != MDB_TEXT && types[i] != MDB_MEMO)
                    text = NumberText(text, types[i]);
            }
            record.append(text);
        }
        builder.AddRecord(std::move(record));
        // Progress is reported whenever the builder's record count reaches a multiple of 1024,
        // measured against the table definition's row count.
        if (builder.Records() % 1024 == 0)
            ReportProgress(builder.Records(), table->num_rows);
    }
}

} // namespace strellis::data
