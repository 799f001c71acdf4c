#pragma once
// Access databases (.mdb, .mde, and .accdb where libmdb reads them) through libmdb: whole tables
// read row by row, field names as headers.

#include "data/sources/table_builder.h"

#include <QString>
#include <QStringList>

namespace strellis::data {

// User tables in catalogue order (system tables left out). Raises DataSourceError.
QStringList MdbTableNames(const QString& path);
// Reads the named table into `builder`; an unknown name raises DataSourceError with the list.
void ReadMdbTable(const QString& path, const QString& table, TableBuilder& builder);

} // namespace strellis::data
