#pragma once
// Delimited text read as a stream: the file is decoded and split into records chunk by chunk,
// so a large file never sits in memory as text beside the table it fills.

#include "data/data_table.h"
#include "data/sources/table_builder.h"

#include <QIODevice>
#include <QString>

namespace strellis::data {

// Reads delimited text from `device` (a file or standard input) into `table`, with the
// delimiter judged from the first two lines and the encoding from the byte-order mark (else
// UTF-8 when valid, else Windows-1252). `source` names the input in error messages. Raises
// DataSourceError ("File is empty" for no text); on error the table is left as it was. With
// `head`, only the first rows are kept and the others counted (a file is then never held
// whole; standard input still is, since a second pass may need it).
void LoadDelimitedStream(QIODevice& device, const QString& source, TDataTable& table,
                         bool keepHeaders, HeadRows* head = nullptr);

} // namespace strellis::data
