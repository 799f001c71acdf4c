#pragma once
// The dark modules of a bar list as text rows of '1' (dark) and '0' (light), for comparing
// symbols with other tools. Columns are steps of the module width from the leftmost bar
// edge; rows are the horizontal bands between consecutive distinct top and bottom edges.

#include "barcode/abstract_barcode.h"

#include <QStringList>

namespace strellis::barcode {

QStringList DumpModules(const TBars& bars, double moduleWidth);

} // namespace strellis::barcode
