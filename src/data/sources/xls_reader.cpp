#include "data/sources/xls_reader.h"

#include "data/sources/data_source.h"
#include "data/sources/number_format.h"

#include <QFile>
#include <QFileInfo>

#include <freexl.h>

namespace strellis::data {

namespace {

// An open FreeXL handle, closed on every path.
class XlsHandle {
public:
    explicit XlsHandle(const QString& path) : FSource(QFileInfo(path).fileName()) {
        const int rc = freexl_open(QFile::encodeName(path).constData(), &FHandle);
        if (rc != FREEXL_OK || !FHandle) { // FreeXL may report success without a handle
            if (FHandle)
                freexl_close(FHandle);
            FHandle = nullptr;
            throw DataSourceError(
                QStringLiteral("%1 is not a readable Excel 97-2003 workbook (damaged, truncated "
                               "or protected; error %2).")
                    .arg(FSource)
                    .arg(rc));
        }
    }
    ~XlsHandle() {
        if (FHandle)
            freexl_close(FHandle);
    }
    XlsHandle(const XlsHandle&) = delete;
    XlsHandle& operator=(const XlsHandle&) = delete;

    QStringList SheetNames() const {
        unsigned int count = 0;
        if (freexl_get_info(FHandle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
            throw Damaged();
        QStringList names;
        for (unsigned short i = 0; i < count; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(FHandle, i, &name) != FREEXL_OK)
                throw Damaged();
            names.append(QString::fromUtf8(name ? name : ""));
        }
        return names;
    }
    DataSourceError Damaged() const {
        return DataSourceError(
            QStringLiteral("%1 is not a readable Excel 97-2003 workbook (damaged or truncated).")
                .arg(FSource));
    }
    const void* Get() const { return FHandle; }
    const QString& Source() const { return FSource; }

private:
    QString FSource;
    const void* FHandle = nullptr;
};

} // namespace

QStringList XlsSheetNames(const QString& path) {
    return XlsHandle(path).SheetNames();
}

void ReadXlsSheet(const QString& path, const QString& sheet, TableBuilder& builder) {
    XlsHandle xls(path);
    const QStringList names = xls.SheetNames();
    const qsizetype index = names.indexOf(sheet);
    if (index < 0)
        throw DataSourceError(
            QStringLiteral("The workbook %1 has no sheet named '%2'.").arg(xls.Source(), sheet),
            names);
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_select_active_worksheet(xls.Get(), static_cast<unsigned short>(index)) !=
            FREEXL_OK ||
        freexl_worksheet_dimensions(xls.Get(), &rows, &cols) != FREEXL_OK)
        throw xls.Damaged();
    int pendingEmpty = 0;
    for (unsigned int r = 0; r < rows; ++r) {
        QStringList record;
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(xls.Get(), r, c, &cell) != FREEXL_OK)
                throw xls.Damaged();
            QString text;
            switch (cell.type) {
            case FREEXL_CELL_INT:
                text = QString::number(cell.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = FormatGeneral(cell.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                text = QString::fromUtf8(cell.value.text_value ? cell.value.text_value : "");
                break;
            default:
                break;
            }
            record.append(text);
        }
        while (!record.isEmpty() && record.last().isEmpty())
            record.removeLast();
        if (record.isEmpty()) {
            ++pendingEmpty; // kept only when a row with cells follows
            continue;
        }
        builder.AddEmptyRecords(pendingEmpty);
        pendingEmpty = 0;
        builder.AddRecord(std::move(record));
    }
}

} // namespace strellis::data
