// Builder of the postal encoders (see encoder_registry.h).
#include "barcode/barcode_options.h"
#include "barcode/encoder_registry.h"
#include "barcode/symbologies/australia_post.h"
#include "barcode/symbologies/postal.h"
#include "barcode/symbologies/royal_mail.h"
#include "barcode/symbologies/usps_imb.h"

namespace strellis::barcode {

namespace {

void SetDimensions(TAbstractBarcode& encoder, const TBarcodeOptions& options) {
    encoder.BarHeight = options.ToInch(options.BarHeight);
    encoder.BarRatio = options.BarRatio;
    encoder.BarWidth = options.ToInch(options.BarWidth);
}

} // namespace

std::unique_ptr<TAbstractBarcode> BuildPostalEncoder(TBarcodeSymbology symbology,
                                                     const TBarcodeOptions& options,
                                                     const QString& code) {
    std::unique_ptr<TAbstractBarcode> result;
    switch (symbology) {
    case bsUspsFim: {
        auto encoder = std::make_unique<TUspsFim>();
        encoder->UspsFIMMode = options.UspsFIM;
        result = std::move(encoder);
        break;
    }
    case bsUspsOneCode4CB:
        result = std::make_unique<TUspsOneCode4CB>();
        break;
    case bsAustraliaPost:
        result = std::make_unique<TAustraliaPost>();
        break;
    case bsUspsHorizontalBars: {
        auto encoder = std::make_unique<TUspsHorizontalBars>();
        encoder->SetUspsHorizontalBarsCount(options.UspsHorizontalBarsCount);
        result = std::move(encoder);
        break;
    }
    case bsPlanet:
    case bsPostnet: {
        result = symbology == bsPlanet ? std::unique_ptr<TAbstractBarcode>(new TPlanet)
                                       : std::unique_ptr<TAbstractBarcode>(new TPostnet);
        result->AddChecksum = options.AddChecksum;
        break;
    }
    case bsRoyalMail:
    case bsSingaporePost:
    case bsRoyalTpgPostKix: {
        auto encoder = std::make_unique<TRoyalMail>();
        const bool kix = symbology == bsRoyalTpgPostKix;
        encoder->AddStartStopChar = kix ? false : options.Postal4StateAddStartStopChar;
        encoder->AddChecksum = kix ? false : options.AddChecksum;
        result = std::move(encoder);
        break;
    }
    default:
        return nullptr;
    }
    SetDimensions(*result, options);
    result->SetCode(code);
    return result;
}

} // namespace strellis::barcode
