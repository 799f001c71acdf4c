#pragma once
// Code 93 with optional full-ASCII mode and its two modulo-47 check characters.

#include "barcode/abstract_barcode.h"

#include <QStringList>

namespace strellis::barcode {

class TCode93 : public TAbstractBarcode {
public:
    TCode93();

    QString GetValidCode(const QString& code) override;
    void Encode() override;
    // The C and K tokens joined (each token is one character, or "_1".."_4" for the shifts).
    virtual QString GetChecksum();

    bool Extended = true;

    // Module widths (bar, space, ... six elements) of a token, or an empty text.
    static QString PatternOf(const QString& token);
    // Value 0..46 of a token, or -1.
    static int ValueOf(const QString& token);

private:
    // The symbol characters drawn for the data.
    QStringList DataTokens() const;
    QStringList FCheckTokens;
    const QString FPatternBW = QStringLiteral("bwbwbw");
};

} // namespace strellis::barcode
