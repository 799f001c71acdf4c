#include "model/stream/barcode_stream.h"

#include "barcode/barcode_x.h"
#include "model/stream/element_properties.h"

namespace strellis::stream {

const TPropertyTable& BarcodeComponentTable() {
    return BarcodeXTable();
}

QByteArray BarcodeComponentStream(const barcode::TBarcodeX& component) {
    return WriteRecordStream(&component, BarcodeComponentTable(), QStringLiteral("TBarcodeX"));
}

void ReadBarcodeComponentStream(barcode::TBarcodeX& component, const QByteArray& bytes) {
    ReadRecordStream(bytes, &component, BarcodeComponentTable());
}

} // namespace strellis::stream
