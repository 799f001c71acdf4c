// Builder of the EAN/UPC encoders (see encoder_registry.h).
#include "barcode/barcode_options.h"
#include "barcode/encoder_registry.h"
#include "barcode/symbologies/ean_upc.h"

namespace strellis::barcode {

namespace {

// A book number of up to ten characters becomes "978" + the number right-aligned in ten
// places; longer texts pass unchanged.
QString IsbnToEan(const QString& code) {
    if (code.size() > 10)
        return code;
    return QStringLiteral("978") + QString(10 - code.size(), QLatin1Char('0')) + code;
}

} // namespace

std::unique_ptr<TAbstractBarcode> BuildEanUpcEncoder(TBarcodeSymbology symbology,
                                                     const TBarcodeOptions& options,
                                                     const QString& code) {
    if (symbology == bsEanUpcAddOn2 || symbology == bsEanUpcAddOn5) {
        auto addon = std::make_unique<TEanUpcAddon25>(symbology == bsEanUpcAddOn5 ? 5 : 2);
        addon->BarHeight = options.ToInch(options.BarHeight);
        addon->BarRatio = options.BarRatio;
        addon->BarWidth = options.ToInch(options.BarWidth);
        addon->SetCode(code);
        return addon;
    }

    std::unique_ptr<TAbstractEanUpc> encoder;
    switch (symbology) {
    case bsUpcA:
        encoder = std::make_unique<TUpcA>();
        break;
    case bsUpcE: {
        auto upcE = std::make_unique<TUpcE>();
        upcE->UpcESystem = options.UpcESystem;
        encoder = std::move(upcE);
        break;
    }
    case bsEan8:
        encoder = std::make_unique<TEan8>();
        break;
    case bsEan13:
    case bsIsbn:
        encoder = std::make_unique<TEan13>();
        break;
    default:
        return nullptr;
    }
    encoder->AddChecksum = options.AddChecksum;
    encoder->Supplement = options.EanUpcSupplement;
    encoder->EanUpcSupplementSeparation = options.ToInch(options.EanUpcSupplementSeparation);
    encoder->EanUpcSupplementTopMargin = options.ToInch(options.EanUpcSupplementTopMargin);
    encoder->EanUpcSupplementCode = options.EanUpcSupplementCode;
    encoder->BarHeight = options.ToInch(options.BarHeight);
    encoder->BarRatio = options.BarRatio;
    encoder->BarWidth = options.ToInch(options.BarWidth);
    encoder->SetCode(symbology == bsIsbn ? IsbnToEan(code) : code);
    encoder->DisplayLightMarginIndicator = options.DisplayLightMarginIndicator;
    return encoder;
}

} // namespace strellis::barcode
