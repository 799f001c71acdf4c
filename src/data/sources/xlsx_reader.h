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

class XlsxWorkbook {
public:
    // Opens the workbook and reads its sheet list, shared strings and number formats.
    // Raises DataSourceError.
    explicit XlsxWorkbook(const QString& path);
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
    zip* FArchive = nullptr;
    QVector<Sheet> FSheets;
    QStringList FSharedStrings;
    QVector<QString> FStyleFormats; // number format code of each cell style
    bool FDate1904 = false;
};

} // namespace strellis::data
