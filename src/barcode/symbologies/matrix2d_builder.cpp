// Builder of the Aztec, MaxiCode and Grid Matrix encoders (see encoder_registry.h).
#include "barcode/barcode_options.h"
#include "barcode/encoder_registry.h"
#include "barcode/symbologies/aztec.h"

namespace strellis::barcode {

std::unique_ptr<TAbstractBarcode> BuildMatrix2DEncoder(TBarcodeSymbology symbology,
                                                       const TBarcodeOptions& options,
                                                       const QString& code) {
    switch (symbology) {
    case bsAztec: {
        auto encoder = std::make_unique<TAztecCode>();
        encoder->AztecFormat = options.AztecCodeFormat;
        encoder->AztecCorrectionLevel = options.AztecCodeErrorCorrection;
        encoder->CodeRune = options.AztecCodeRune;
        encoder->BarWidth = options.ToInch(options.BarWidth);
        encoder->BarHeight = options.ToInch(options.BarHeight);
        encoder->AztecModuleSize = options.ToInch(options.AztecCodeModuleSize);
        encoder->SetCode(code);
        return encoder;
    }
    default:
        return nullptr;
    }
}

} // namespace strellis::barcode
