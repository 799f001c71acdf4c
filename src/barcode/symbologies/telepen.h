#pragma once
// Telepen in its ASCII and numeric (digit pair) forms.

#include "barcode/abstract_barcode.h"
#include "barcode/barcode_defines.h"

#include <QVector>

namespace strellis::barcode {

class TTelepen : public TAbstractBarcode {
public:
    TTelepen();

    QString GetValidCode(const QString& code) override;
    void Encode() override;

    TTelepenEncoding TelepenEncoding = teleAscii;

    // The data values and the symbol values (start, data, check, stop) of the last Encode.
    QVector<quint8> DataValues;
    QVector<quint8> SymbolValues;

    // Sixteen-module pattern word of a value 0..126.
    static quint16 PatternWord(int value);
};

} // namespace strellis::barcode
