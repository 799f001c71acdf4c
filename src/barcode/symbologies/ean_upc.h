#pragma once
// UPC-A, UPC-E, EAN-8 and EAN-13 with their optional two- or five-digit add-ons, and the
// add-ons alone. Besides the bars, the encoders record the positions that split a symbol
// into the digit groups drawn between its guard patterns.

#include "barcode/abstract_barcode.h"
#include "barcode/barcode_defines.h"

namespace strellis::barcode {

class TAbstractEanUpc : public TAbstractBarcode {
public:
    TAbstractEanUpc();

    // EAN/UPC check digit: weights 3, 1, 3, ... from the rightmost digit.
    static int GetChecksum(QStringView code);
    static bool IsChar1or2(QChar ch);
    static bool IsChar7or8(QChar ch);
    // Appends the add-on chosen by Supplement after the main symbol (nothing when the
    // trimmed add-on code is empty or no add-on is chosen).
    void EncodeSupplement(const QString& suppCode);

    // The cleaner, then the check digit in the last position when AddChecksum is on.
    QString GetValidCode(const QString& code) override;

    TSupplement Supplement = spNone;
    double EanUpcSupplementTopMargin = 0.1;
    double EanUpcSupplementSeparation = 0.15;
    QString EanUpcSupplementCode;
    bool DisplayLightMarginIndicator = false;

protected:
    enum DigitSet { SetA, SetB, SetC };
    // One digit of the main symbol or an add-on, with the bar-width correction of the digits
    // 1, 2, 7 and 8. With barHeight < 0 the bars have the normal (guard-aware) height.
    void AddDigit(QChar digit, DigitSet set, double barHeight = -1, double offsetY = 0);
    void AddGuard(const QString& counts, const QString& colours, bool lengthened);
    // Start pattern, digits and separators of an add-on of 2 or 5 digits.
    void EncodeAddonDigits(const QString& digits, double barHeight, double offsetY);
    // Digits only, padded with leading zeros or cut to `length`.
    static QString NormalizedDigits(const QString& text, int length);

    static const char* const kAddonOddTable[10];
    static const char* const kAddonEvenTable[10];
    static const char* const kAddonParityTable[10];
};

class TUpcA : public TAbstractEanUpc {
public:
    TUpcA();
    void Encode() override;
};

class TUpcE : public TAbstractEanUpc {
public:
    TUpcE();
    void Encode() override;
    // The six-digit zero-suppressed body of a UPC-A number (11 or 12 digits).
    static QString SuppressZeros(const QString& upcA);

    TUpcESystem UpcESystem = upcSystem0;
};

class TEan8 : public TAbstractEanUpc {
public:
    TEan8();
    void Encode() override;
};

class TEan13 : public TAbstractEanUpc {
public:
    TEan13();
    void Encode() override;
};

// A two- or five-digit add-on on its own.
class TEanUpcAddon25 : public TAbstractEanUpc {
public:
    explicit TEanUpcAddon25(int digits);
    void Encode() override;

    int DigitCount() const { return FDigits; }

private:
    int FDigits;
};

} // namespace strellis::barcode
