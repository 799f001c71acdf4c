#pragma once
// Fixed tables of the PDF417 and MicroPDF417 symbologies.

#include <QtGlobal>

namespace strellis::barcode::pdf417 {

// Bar-space widths of every codeword in clusters 0, 3 and 6 (index 0, 1, 2): eight elements,
// one hex digit each, the first element (a bar) in the highest digit.
extern const quint32 kCodewordWidths[3][929];

} // namespace strellis::barcode::pdf417
