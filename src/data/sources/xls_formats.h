#pragma once
// Number formats of the cells of an Excel 97-2003 workbook (.xls), read from its BIFF records:
// the cell reader gives values only, and a number shows as its cell's format makes it. The
// same scan finds how far a sheet's cells really reach, whatever size the sheet states.

#include <QHash>
#include <QString>
#include <QVector>

namespace strellis::data {

class XlsNumberFormats {
public:
    // Reads the workbook's formats and those of the numeric cells of `sheet` (none for an empty
    // name). Raises DataSourceError when the file is no compound file holding a workbook
    // stream; records it cannot follow further on leave the remaining cells General.
    XlsNumberFormats(const QString& path, const QString& sheet);

    // A number cell as its format shows it (General when it has none).
    QString Format(double value, quint32 row, quint32 col) const;
    // The format code of a cell; empty when it is General or not known.
    QString FormatCode(quint32 row, quint32 col) const;
    bool Date1904() const { return FDate1904; }

    // The size the sheet's DIMENSION record states (rows, columns), zero when it has none.
    quint32 StatedRows() const { return FStatedRows; }
    quint32 StatedCols() const { return FStatedCols; }
    // Rows and columns up to the last cell that holds a value; known only when the sheet's
    // records were followed to their end (a sheet with no values then has 0 x 0).
    bool CellExtentKnown() const { return FExtentKnown; }
    quint32 CellRows() const { return FCellRows; }
    quint32 CellCols() const { return FCellCols; }

private:
    void ReadStream(void* input, const QString& sheet);

    bool FDate1904 = false;
    QHash<int, QString> FCustomFormats; // format index -> code
    QVector<quint16> FXfFormats;        // cell style (XF) index -> format index
    QVector<QVector<quint16>> FCellXf;  // [row][col] -> XF index + 1 (0: none recorded)
    quint32 FStatedRows = 0, FStatedCols = 0;
    bool FExtentKnown = false;
    quint32 FCellRows = 0, FCellCols = 0;
};

} // namespace strellis::data
