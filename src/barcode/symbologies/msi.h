#pragma once
// MSI (Plessey variant) with its modulo-10 and modulo-11 check digit schemes.

#include "barcode/abstract_barcode.h"
#include "barcode/barcode_defines.h"

namespace strellis::barcode {

class TMsi : public TAbstractBarcode {
public:
    TMsi();

    void Encode() override;
    // Modulo-10 digit of a digit text (exact for any length).
    static int GetChecksumMod10(const QString& code);
    // Modulo-11 value (weights 2..7 from the right); 10 means "no digit".
    static int GetChecksumMod11AndMod10(const QString& code);

    TMsiChecksum MsiChecksum = msiOneMod10;

    static QString PatternOf(QChar digit);
};

} // namespace strellis::barcode
