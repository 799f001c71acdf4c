// Builder of the PDF417 and Code 16K encoders (see encoder_registry.h).
#include "barcode/barcode_options.h"
#include "barcode/encoder_registry.h"
#include "barcode/symbologies/code16k.h"
#include "barcode/symbologies/pdf417.h"

namespace strellis::barcode {

std::unique_ptr<TAbstractBarcode> BuildPdf417FamilyEncoder(TBarcodeSymbology symbology,
                                                           const TBarcodeOptions& options,
                                                           const QString& code) {
    if (symbology == bsPdf417) {
        auto encoder = std::make_unique<TPDF417>();
        encoder->Pdf417ErrorCorrectionLevel = static_cast<int>(options.Pdf417ErrorCorrection);
        encoder->Pdf417Columns = options.Pdf417Columns;
        encoder->Pdf417Truncated = options.Pdf417Truncated;
        encoder->PDF417Micro = options.Pdf417Micro;
        encoder->BarHeight = options.ToInch(options.BarHeight);
        encoder->BarRatio = options.BarRatio;
        encoder->BarWidth = options.ToInch(options.BarWidth);
        encoder->SetCode(code);
        return encoder;
    }
    if (symbology == bsCode16k) {
        auto encoder = std::make_unique<TCode16k>();
        encoder->Code16kMode = options.Code16kMode;
        encoder->BarHeight = options.ToInch(options.BarHeight);
        encoder->BarRatio = options.BarRatio;
        encoder->BarWidth = options.ToInch(options.BarWidth);
        encoder->SetCode(code);
        return encoder;
    }
    return nullptr;
}

} // namespace strellis::barcode
