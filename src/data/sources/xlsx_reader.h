#pragma once
// Excel workbooks in the Office Open XML form (.xlsx, .xlsm): the zip archive is read with
// libzip and each part streamed through QXmlStreamReader, so a sheet is never held whole.

#include "data/sources/table_builder.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

struct zip;

namespace strellis::data {

// What a workbook may unpack to. A part (a sheet, the shared strings) stops being read, with an
// error naming the file, past MaxPartBytes, or past MaxRatio times its packed size once it is
// beyond RatioFloorBytes: real sheets pack 5 to 20 times; a file made to exhaust memory packs
// a thousand times. MaxGapCells bounds the empty cells a sheet's cell references leave before
// a value in its row (a value at column XFD alone stands for 16 383 empty cells).
struct XlsxLimits {
    qint64 MaxPartBytes = qint64(256) << 20;
    qint64 RatioFloorBytes = qint64(16) << 20;
    int MaxRatio = 100;
    qint64 MaxGapCells = 4'000'000;
};

class XlsxWorkbook {
public:
    // Opens the workbook and reads its sheet list, shared strings and number formats.
    // Raises DataSourceError.
    explicit XlsxWorkbook(const QString& path, const XlsxLimits& limits = {});
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    QStringList SheetNames() const;
    // Streams the sheet's rows into `builder` as the cells show them. Raises DataSourceError.
    void ReadSheet(const QString& name, TableBuilder& builder);

private:
    struct Sheet {
        QString name;
        QString part; // path of the sheet's XML inside the archive
    };
    QString CellText(const QString& type, const QString& value, int style) const;

    QString FPath;
    XlsxLimits FLimits;
    zip* FArchive = nullptr;
    QVector<Sheet> FSheets;
    QStringList FSharedStrings;
    QVector<QString> FStyleFormats; // number format code of each cell style
    bool FDate1904 = false;
};

} // namespace strellis::data
