// Builder of the discrete linear encoders (see encoder_registry.h).
#include "barcode/barcode_options.h"
#include "barcode/encoder_registry.h"
#include "barcode/symbologies/codabar.h"
#include "barcode/symbologies/code11.h"
#include "barcode/symbologies/code39.h"
#include "barcode/symbologies/code93.h"
#include "barcode/symbologies/msi.h"
#include "barcode/symbologies/pharmacode.h"
#include "barcode/symbologies/telepen.h"
#include "barcode/symbologies/two_of_five.h"

namespace strellis::barcode {

namespace {

void SetDimensions(TAbstractBarcode& encoder, const TBarcodeOptions& options) {
    encoder.BarHeight = options.ToInch(options.BarHeight);
    encoder.BarRatio = options.BarRatio;
    encoder.BarWidth = options.ToInch(options.BarWidth);
}

template <typename T> std::unique_ptr<T> Make(const TBarcodeOptions& options, bool check) {
    auto encoder = std::make_unique<T>();
    encoder->AddChecksum = check;
    SetDimensions(*encoder, options);
    return encoder;
}

} // namespace

std::unique_ptr<TAbstractBarcode> BuildDiscreteLinearEncoder(TBarcodeSymbology symbology,
                                                             const TBarcodeOptions& options,
                                                             const QString& code) {
    const bool check = options.AddChecksum;
    std::unique_ptr<TAbstractBarcode> result;
    switch (symbology) {
    case bsCodabar: {
        auto encoder = std::make_unique<TCodabar>();
        encoder->StartChar = options.CodabarStartChar;
        encoder->StopChar = options.CodabarStopChar;
        encoder->AddChecksum = check;
        SetDimensions(*encoder, options);
        result = std::move(encoder);
        break;
    }
    case bsCode11:
        result = Make<TCode11>(options, check);
        break;
    case bsPzn:
        result = Make<TPzn>(options, check);
        break;
    case bsPharmacode:
        result = Make<TPharmacode>(options, check);
        break;
    case bsMsi: {
        auto encoder = Make<TMsi>(options, check);
        encoder->SetCode(code);
        encoder->MsiChecksum = options.MsiChecksum;
        return encoder;
    }
    case bsCode32: {
        auto encoder = std::make_unique<TCode32>();
        SetDimensions(*encoder, options);
        result = std::move(encoder);
        break;
    }
    case bsCode39: {
        auto encoder = Make<TCode39>(options, check);
        encoder->Extended = options.Extended;
        result = std::move(encoder);
        break;
    }
    case bsHibcLic39: {
        auto encoder = Make<THibcLic39>(options, check);
        encoder->HibcFormatHumanReadableText = options.HibcFormatHumanReadableText;
        encoder->Extended = options.Extended;
        result = std::move(encoder);
        break;
    }
    case bsHibcPas39: {
        auto encoder = Make<THibcPas39>(options, false);
        encoder->HibcFormatHumanReadableText = options.HibcFormatHumanReadableText;
        encoder->Extended = true;
        result = std::move(encoder);
        break;
    }
    case bsDanishPostal39: {
        auto encoder = std::make_unique<TDanishPostal39>();
        SetDimensions(*encoder, options);
        result = std::move(encoder);
        break;
    }
    case bsFrenchPostal39AR: {
        auto encoder = std::make_unique<TFrenchPostal39AR>();
        SetDimensions(*encoder, options);
        result = std::move(encoder);
        break;
    }
    case bsCode93: {
        auto encoder = Make<TCode93>(options, check);
        encoder->Extended = options.Extended;
        result = std::move(encoder);
        break;
    }
    case bsIATA2of5:
        result = Make<TIATA2of5>(options, check);
        break;
    case bsIndustrial2of5:
        result = Make<TIndustrial2of5>(options, check);
        break;
    case bsMatrix2of5:
        result = Make<TMatrix2of5>(options, check);
        break;
    case bsItf14:
        result = Make<TItf14>(options, true);
        break;
    case bsDeutschePostLeitcode:
        result = Make<TDeutschePostLeitcode>(options, true);
        break;
    case bsDeutschePostIdentcode:
        result = Make<TDeutschePostIdentcode>(options, true);
        break;
    case bsInterleaved2of5:
        result = Make<TInterleaved2of5>(options, check);
        break;
    case bsOpc:
        result = Make<TOpc>(options, check);
        break;
    case bsItalianPost25:
        result = Make<TItalianPost25>(options, check);
        break;
    case bsUspsTrayLabel:
    case bsUspsSackLabel:
        result = Make<TInterleaved2of5>(options, false);
        break;
    case bsNumlyNumber: {
        auto encoder = std::make_unique<TNumlyNumber>();
        encoder->Extended = false;
        SetDimensions(*encoder, options);
        result = std::move(encoder);
        break;
    }
    case bsTelepen: {
        auto encoder = Make<TTelepen>(options, check);
        encoder->TelepenEncoding = options.TelepenEncoding;
        result = std::move(encoder);
        break;
    }
    default:
        return nullptr;
    }
    result->SetCode(code);
    return result;
}

} // namespace strellis::barcode
