#pragma once
// USPS Intelligent Mail barcode (USPS-B-3200): 65 four-state bars from a 20-digit tracking
// code and a 0, 5, 9 or 11-digit routing code.

#include "barcode/abstract_barcode.h"

namespace strellis::barcode {

class TUspsOneCode4CB : public TAbstractBarcode {
public:
    QString GetValidCode(const QString& code) override;
    void Encode() override;
};

// The encoding steps of the standard, as class functions.
class TUspsOneCode4CBEncoder {
public:
    // The 65 bar letters ("F", "A", "D", "T"), or an empty text when the data cannot be
    // encoded (tracking code not 20 digits or its second digit above 4, routing code not 0,
    // 5, 9 or 11 digits).
    static QString BarLetters(QStringView tracking, QStringView routing);
    // The 11-bit frame check sequence of 13 bytes (102 data bits, right aligned).
    static int FrameCheckSequence(const quint8 bytes[13]);
    // Character tables: 1287 five-of-13 and 78 two-of-13 characters.
    static const QVector<int>& Table5of13();
    static const QVector<int>& Table2of13();
};

} // namespace strellis::barcode
