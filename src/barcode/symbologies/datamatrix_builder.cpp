// Builder of the Data Matrix encoder (see encoder_registry.h).
#include "barcode/barcode_options.h"
#include "barcode/encoder_registry.h"
#include "barcode/symbologies/datamatrix.h"

namespace strellis::barcode {

std::unique_ptr<TAbstractBarcode> BuildDataMatrixEncoder(TBarcodeSymbology symbology,
                                                         const TBarcodeOptions& options,
                                                         const QString& code) {
    if (symbology != bsDataMatrix && symbology != bsSemacode)
        return nullptr;
    auto encoder = std::make_unique<TDataMatrix>();
    encoder->PreferredSizeIndex = TDataMatrix::FormatIndex(options.DataMatrixFormat);
    encoder->BarWidth = options.ToInch(options.BarWidth);
    encoder->GS1Mode = options.DataMatrixGS1Mode;
    encoder->SetCode(code);
    return encoder;
}

} // namespace strellis::barcode
