// Builder of the GS1 DataBar encoders (see encoder_registry.h).
#include "barcode/barcode_options.h"
#include "barcode/encoder_registry.h"
#include "barcode/symbologies/databar.h"

namespace strellis::barcode {

std::unique_ptr<TAbstractBarcode> BuildDataBarEncoder(TBarcodeSymbology symbology,
                                                      const TBarcodeOptions& options,
                                                      const QString& code) {
    std::unique_ptr<TRss14> encoder;
    switch (symbology) {
    case bsGS1DataBar:
        encoder = std::make_unique<TRss14>();
        break;
    case bsGS1DataBarStacked:
        encoder = std::make_unique<TRss14Stacked>();
        break;
    case bsGS1DataBarStackedOmnidirectional:
        encoder = std::make_unique<TRss14StackedOmnidirectional>();
        break;
    case bsGS1DataBarLimited:
        encoder = std::make_unique<TRssLimited>();
        break;
    case bsGS1DataBarExpanded:
        encoder = std::make_unique<TRssExpanded>();
        break;
    case bsGS1DataBarExpandedStacked: {
        auto stacked = std::make_unique<TRssExpandedStacked>();
        stacked->SegmentsPerRow = options.SegmentsPerRow;
        encoder = std::move(stacked);
        break;
    }
    default:
        return nullptr;
    }
    // DataBar Stacked has fixed row heights: only the module width is handed over.
    if (symbology != bsGS1DataBarStacked)
        encoder->BarHeight = options.ToInch(options.BarHeight);
    encoder->BarWidth = options.ToInch(options.BarWidth);
    encoder->SetCode(code);
    return encoder;
}

} // namespace strellis::barcode
