#pragma once
// Australia Post four-state customer barcode: N-encoded FCC and DPID, C-encoded customer
// information and four Reed-Solomon parity symbols over GF(64).

#include "barcode/abstract_barcode.h"

namespace strellis::barcode {

class TAustraliaPost : public TAbstractBarcode {
public:
    void Encode() override;
};

// The encoding steps, as class functions.
class TAustraliaPostEncoder {
public:
    // The bar string ("0" full, "1" ascender, "2" descender, "3" tracker) with start and stop
    // bars, or an empty text when the data cannot be encoded.
    static QString BarString(const QString& digits);
    // Four parity symbols for the data symbols.
    static QVector<int> ReedSolomon(const QVector<int>& symbols);
    static int GfMultiply(int a, int b);
};

} // namespace strellis::barcode
