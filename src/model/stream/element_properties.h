#pragma once
// Stream tables and class registration of the label elements: data elements (text, image,
// barcode with its nested barcode component), the table element and the gallery shapes.

#include "model/stream/property_table.h"

namespace strellis {
// Registers the gallery classes with the class registry, and the element classes' property
// tables.
void RegisterElementClasses();
} // namespace strellis

namespace strellis::stream {
const TPropertyTable& BarcodeXTable(); // barcode::TBarcodeX, as nested in "BarcodeX"
const TPropertyTable& DataElementTable();
void RegisterElementStreamTables();
} // namespace strellis::stream
