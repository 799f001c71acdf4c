#pragma once
// Code 11 (digits and "-") with one or two modulo-11 check characters.

#include "barcode/abstract_barcode.h"

namespace strellis::barcode {

class TCode11 : public TAbstractBarcode {
public:
    TCode11();

    void Encode() override;
    // "C", or "C" and "K" when the data has more than ten characters.
    virtual QString GetChecksum();

    static QString PatternOf(QChar ch);

private:
    const QString FPatternBW = QStringLiteral("bwbwbw");
};

} // namespace strellis::barcode
