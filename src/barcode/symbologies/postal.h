#pragma once
// Height-modulated postal codes (Postnet, Planet) and the USPS marks (FIM, horizontal bars).

#include "barcode/abstract_barcode.h"
#include "barcode/barcode_defines.h"

namespace strellis::barcode {

class TPostnet : public TAbstractBarcode {
public:
    TPostnet();
    void Encode() override;
    // Check digit: (10 - digit sum mod 10) mod 10.
    int GetChecksum() const;

protected:
    // Five bar heights per digit, "1" full and "0" half.
    QString FDigitTable[10];
};

class TPlanet : public TPostnet {
public:
    TPlanet();
};

class TUspsFim : public TAbstractBarcode {
public:
    void Encode() override;
    TUspsFIMMode UspsFIMMode = fimA;
    static QString PatternOf(TUspsFIMMode mode);
};

class TUspsHorizontalBars : public TAbstractBarcode {
public:
    void Encode() override;
    int UspsHorizontalBarsCount() const { return FCount; }
    // Raises "Invalid code" for a count of 0 or less.
    void SetUspsHorizontalBarsCount(int count);

private:
    int FCount = 10;
};

} // namespace strellis::barcode
