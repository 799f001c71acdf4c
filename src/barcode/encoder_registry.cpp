#include "barcode/encoder_registry.h"

#include "barcode/barcode_options.h"

namespace strellis::barcode {

std::unique_ptr<TAbstractBarcode> CreateEncoder(const TBarcodeOptions& options,
                                                const QString& code) {
    static constexpr EncoderBuilder builders[] = {
        BuildCode128FamilyEncoder, BuildEanUpcEncoder,         BuildDataMatrixEncoder,
        BuildQRCodeEncoder,        BuildDiscreteLinearEncoder, BuildPdf417FamilyEncoder,
        BuildPostalEncoder,        BuildDataBarEncoder,        BuildMatrix2DEncoder,
    };
    for (EncoderBuilder build : builders)
        if (auto encoder = build(options.BarcodeSymbology, options, code))
            return encoder;
    return nullptr;
}

} // namespace strellis::barcode
