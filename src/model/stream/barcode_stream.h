#pragma once
// The barcode component as it is stored inside a barcode element: a complete binary stream
// ("TPF0", one record of class "TBarcodeX" with an empty name, its properties, 0, 0) held in
// the element's binary property "BarcodeX".

#include "model/stream/property_table.h"

namespace strellis::barcode {
class TBarcodeX;
}

namespace strellis::stream {

const TPropertyTable& BarcodeComponentTable(); // barcode::TBarcodeX

QByteArray BarcodeComponentStream(const barcode::TBarcodeX& component);
// Reads such a stream into an existing component; raises EStreamError.
void ReadBarcodeComponentStream(barcode::TBarcodeX& component, const QByteArray& bytes);

} // namespace strellis::stream
