// Builder of the Aztec, MaxiCode and Grid Matrix encoders (see encoder_registry.h).
#include "barcode/barcode_options.h"
#include "barcode/encoder_registry.h"
#include "barcode/symbologies/aztec.h"
#include "barcode/symbologies/gridmatrix.h"
#include "barcode/symbologies/maxicode.h"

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
    case bsMaxiCode: {
        auto encoder = std::make_unique<TMaxiCode>();
        encoder->SetCode(code);
        encoder->BarWidth = 0.0346456693;
        encoder->BarHeight = 0.031496062975;
        encoder->HandleTilde = options.MaxiCodeProcessTilde;
        encoder->Mode = static_cast<quint8>(static_cast<int>(options.MaxiCodeMode) + 2);
        encoder->SetSymbolCount(options.MaxiCodeSymbolCount);
        encoder->SetSymbolIndex(options.MaxiCodeSymbolIndex);
        encoder->CountryCode = options.MaxiCodeCountryCode;
        encoder->ServiceClass = options.MaxiCodeServiceClass;
        encoder->ZipCode = options.MaxiCodeZipCode;
        return encoder;
    }
    case bsGridMatrix: {
        auto encoder = std::make_unique<TGridMatrix>();
        encoder->BarWidth = options.ToInch(options.BarWidth);
        encoder->SetCode(code);
        return encoder;
    }
    default:
        return nullptr;
    }
}

} // namespace strellis::barcode
