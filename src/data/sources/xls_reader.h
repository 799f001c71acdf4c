#pragma once
// Excel 97-2003 workbooks (.xls) through FreeXL.

#include "data/sources/table_builder.h"

#include <QString>
#include <QStringList>

namespace strellis::data {

// Sheet names in workbook order. Raises DataSourceError.
QStringList XlsSheetNames(const QString& path);
// Reads the named sheet into `builder`; an unknown name raises DataSourceError with the list.
void ReadXlsSheet(const QString& path, const QString& sheet, TableBuilder& builder);

} // namespace strellis::data
