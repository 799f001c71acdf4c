#pragma once
// Codabar with selectable start/stop letters and an optional modulo-16 check character.

#include "barcode/abstract_barcode.h"
#include "barcode/barcode_defines.h"

namespace strellis::barcode {

class TCodabar : public TAbstractBarcode {
public:
    TCodabar();

    void Encode() override;
    QChar GetChecksum();

    TCodabarStartStopChar StartChar = cdbA;
    TCodabarStartStopChar StopChar = cdbB;

    // Seven-element pattern of a character (data or A..D), or an empty text.
    static QString PatternOf(QChar ch);

private:
    void DrawChar(QChar ch, bool gapAfter);
    const QString FPatternBW = QStringLiteral("bwbwbwb");
};

} // namespace strellis::barcode
