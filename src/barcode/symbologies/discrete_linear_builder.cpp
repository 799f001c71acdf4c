// Builder of this family's encoders (see encoder_registry.h). Not built yet: no encoder.
#include "barcode/barcode_options.h"
#include "barcode/encoder_registry.h"

namespace strellis::barcode {

std::unique_ptr<TAbstractBarcode> BuildDiscreteLinearEncoder(TBarcodeSymbology, const TBarcodeOptions&, const QString&) {
    return nullptr;
}

} // namespace strellis::barcode
