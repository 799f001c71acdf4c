#pragma once
// Which encoder builds which symbology. Each symbology family provides one builder that
// creates its encoder for a symbology, hands it the options (lengths converted to inches)
// and the data text, and returns it ready for the common steps (display flags, MakeBarcode).
// A builder returns nullptr for symbologies that are not its own. The data text it receives is
// already prepared by the option record: control texts replaced, the SSCC-18 / SCC-14 check
// digit appended, and a short ISBN turned into its 13-digit EAN form.

#include "barcode/abstract_barcode.h"
#include "barcode/barcode_defines.h"

#include <memory>

namespace strellis::barcode {

struct TBarcodeOptions;

using EncoderBuilder = std::unique_ptr<TAbstractBarcode> (*)(TBarcodeSymbology symbology,
                                                             const TBarcodeOptions& options,
                                                             const QString& code);

// The encoder of options.BarcodeSymbology with its options and data, or nullptr when the
// symbology has no encoder (the symbol is then empty).
std::unique_ptr<TAbstractBarcode> CreateEncoder(const TBarcodeOptions& options,
                                                const QString& code);

// Family builders (one per family file under symbologies/).
std::unique_ptr<TAbstractBarcode> BuildCode128FamilyEncoder(TBarcodeSymbology,
                                                            const TBarcodeOptions&, const QString&);
std::unique_ptr<TAbstractBarcode> BuildEanUpcEncoder(TBarcodeSymbology, const TBarcodeOptions&,
                                                     const QString&);
std::unique_ptr<TAbstractBarcode> BuildDataMatrixEncoder(TBarcodeSymbology, const TBarcodeOptions&,
                                                         const QString&);
std::unique_ptr<TAbstractBarcode> BuildQRCodeEncoder(TBarcodeSymbology, const TBarcodeOptions&,
                                                     const QString&);
std::unique_ptr<TAbstractBarcode>
BuildDiscreteLinearEncoder(TBarcodeSymbology, const TBarcodeOptions&, const QString&);
std::unique_ptr<TAbstractBarcode> BuildPdf417FamilyEncoder(TBarcodeSymbology,
                                                           const TBarcodeOptions&, const QString&);
std::unique_ptr<TAbstractBarcode> BuildPostalEncoder(TBarcodeSymbology, const TBarcodeOptions&,
                                                     const QString&);
std::unique_ptr<TAbstractBarcode> BuildDataBarEncoder(TBarcodeSymbology, const TBarcodeOptions&,
                                                      const QString&);
std::unique_ptr<TAbstractBarcode> BuildMatrix2DEncoder(TBarcodeSymbology, const TBarcodeOptions&,
                                                       const QString&);

} // namespace strellis::barcode
