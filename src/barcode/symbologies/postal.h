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
    // More stripes than this are thinner than any printer's dot on a label; the count may come
    // from the data, where a large number would otherwise exhaust the memory.
    static constexpr int kMaxCount = 1000;
    int UspsHorizontalBarsCount() const { return FCount; }
    // Raises "Invalid code" for a count of 0 or less, or above kMaxCount.
    void SetUspsHorizontalBarsCount(int count);

private:
    int FCount = 10;
};

} // namespace strellis::barcode
