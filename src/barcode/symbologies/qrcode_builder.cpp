// Builder of the QR Code encoder (see encoder_registry.h).
#include "barcode/barcode_options.h"
#include "barcode/encoder_registry.h"
#include "barcode/symbologies/qrcode.h"

namespace strellis::barcode {

std::unique_ptr<TAbstractBarcode> BuildQRCodeEncoder(TBarcodeSymbology symbology,
                                                     const TBarcodeOptions& options,
                                                     const QString& code) {
    if (symbology != bsQRCode)
        return nullptr;
    auto encoder = std::make_unique<TQRCode>();
    encoder->QRCodeEncoding = options.QRCodeEncoding;
    encoder->QRCodeVersion = options.QRCodeVersion == qrvAuto ? 1 : options.QRCodeVersion;
    encoder->QRCodeErrorCorrectionLevel = options.QRCodeErrorCorrectionLevel;
    encoder->BarWidth = options.ToInch(options.BarWidth);
    encoder->QRCodeModuleSize = options.ToInch(options.QRCodeModuleSize);
    encoder->SetCode(code);
    return encoder;
}

} // namespace strellis::barcode
