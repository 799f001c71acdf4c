#pragma once
// Pharmaceutical codes: Pharmacode (one-track) and PZN (Pharmazentralnummer, Code 39 based).

#include "barcode/abstract_barcode.h"

namespace strellis::barcode {

class TPharmacode : public TAbstractBarcode {
public:
    QString GetValidCode(const QString& code) override;
    void Encode() override;

    // Declared for the option record's stored widths; the bars use BarWidth.
    double ThinBarWidth = 0;
    double ThickBarWidth = 0;
    double BarsSpacing = 0;
};

class TPzn : public TAbstractBarcode {
public:
    TPzn();
    void Encode() override;
    // Check digit of the data; raises "Checksum error!" when the remainder is 10.
    QChar GetChecksum();

private:
    void DrawChar(QChar ch, bool gapAfter);
    const QString FPatternBW = QStringLiteral("bwbwbwbwb");
};

} // namespace strellis::barcode
