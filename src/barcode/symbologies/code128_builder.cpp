// Builder of the Code 128 family's encoders (see encoder_registry.h).
#include "barcode/barcode_options.h"
#include "barcode/encoder_registry.h"
#include "barcode/symbologies/code128.h"

namespace strellis::barcode {

namespace {

void SetDimensions(TAbstractBarcode& encoder, const TBarcodeOptions& options) {
    encoder.BarHeight = options.ToInch(options.BarHeight);
    encoder.BarRatio = options.BarRatio;
    encoder.BarWidth = options.ToInch(options.BarWidth);
}

template <typename T>
std::unique_ptr<TAbstractBarcode> Gs1Family(const TBarcodeOptions& options, const QString& code) {
    auto encoder = std::make_unique<T>();
    encoder->AddChecksum = options.AddChecksum;
    SetDimensions(*encoder, options);
    encoder->SetCode(code);
    return encoder;
}

} // namespace

std::unique_ptr<TAbstractBarcode> BuildCode128FamilyEncoder(TBarcodeSymbology symbology,
                                                            const TBarcodeOptions& options,
                                                            const QString& code) {
    switch (symbology) {
    case bsCode128:
    case bsSwissPostParcel: {
        std::unique_ptr<TCode128> encoder;
        if (symbology == bsCode128)
            encoder = std::make_unique<TCode128>();
        else
            encoder = std::make_unique<TSwissPostParcel>();
        encoder->AddChecksum = options.AddChecksum;
        encoder->CodeSet = options.Code128CharSet;
        SetDimensions(*encoder, options);
        encoder->SetCode(code);
        return encoder;
    }
    case bsIsbt128: {
        auto encoder = std::make_unique<TIsbt128>();
        encoder->DataStructure = options.Isbt128DataStructure;
        encoder->AddChecksum = options.AddChecksum;
        encoder->CodeSet = options.Code128CharSet;
        SetDimensions(*encoder, options);
        encoder->SetCode(code);
        return encoder;
    }
    case bsHibcLic128: {
        auto encoder = std::make_unique<THibcLic128>();
        encoder->FormatHumanReadableText = options.HibcFormatHumanReadableText;
        encoder->CodeSet = options.Code128CharSet;
        SetDimensions(*encoder, options);
        encoder->SetCode(code);
        return encoder;
    }
    case bsHibcPas128: {
        auto encoder = std::make_unique<THibcPas128>();
        encoder->FormatHumanReadableText = options.HibcFormatHumanReadableText;
        encoder->CodeSet = options.Code128CharSet;
        SetDimensions(*encoder, options);
        encoder->SetCode(code);
        return encoder;
    }
    case bsUspsPicCode128: {
        auto encoder = std::make_unique<TUspsPicCode128>();
        SetDimensions(*encoder, options);
        encoder->SetCode(code);
        return encoder;
    }
    case bsUccEan128:
    case bsGS1128:
    case bsScc14:
    case bsSscc18:
        return Gs1Family<TUccEan128>(options, code);
    case bsFedExGround96:
        return Gs1Family<TFedExGround96>(options, code);
    case bsVicsBol:
        return Gs1Family<TVicsBol>(options, code);
    case bsVicsScacPro:
        return Gs1Family<TVicsScacPro>(options, code);
    case bsUspsPicUccEan128:
        return Gs1Family<TUspsPicUccEan128>(options, code);
    default:
        return nullptr;
    }
}

} // namespace strellis::barcode
