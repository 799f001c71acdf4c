#pragma once
// The 2-of-5 family: Industrial, Interleaved (with ITF-14, OPC, Italian Post 25 and the
// Deutsche Post Leitcode and Identcode), Matrix and IATA 2 of 5.

#include "barcode/abstract_barcode.h"

namespace strellis::barcode {

class TIndustrial2of5 : public TAbstractBarcode {
public:
    TIndustrial2of5();

    void Encode() override;
    // Fills the digit table.
    virtual void InitEncodingTable();
    // Check digit of the working data (GS1 modulo 10 unless a member says otherwise).
    virtual int GetChecksum(const QString& data);

protected:
    // Five-element "n"/"w" pattern of a digit.
    QString DigitPattern(QChar digit) const;
    // The optional check digit as text, empty when off or when it cannot be computed.
    QString GuardedChecksum(const QString& data);
    // The default human-readable text.
    QString DefaultText() const;

    QString FEncodingTable[10];
};

class TInterleaved2of5 : public TIndustrial2of5 {
public:
    void Encode() override;

protected:
    // Human-readable text from the padded data and the check digit (empty when none).
    virtual QString ReadableText(const QString& padded, const QString& check) const;
};

class TItf14 : public TInterleaved2of5 {
public:
    TItf14();
    void Encode() override;

protected:
    QString ReadableText(const QString& padded, const QString& check) const override;
};

class TOpc : public TInterleaved2of5 {
public:
    TOpc();
    void Encode() override;
    int GetChecksum(const QString& data) override;

protected:
    QString ReadableText(const QString& padded, const QString& check) const override;
};

class TItalianPost25 : public TInterleaved2of5 {
public:
    TItalianPost25();
    void Encode() override;
    int GetChecksum(const QString& data) override;

protected:
    QString ReadableText(const QString& padded, const QString& check) const override;
};

class TDeutschePostLeitcode : public TInterleaved2of5 {
public:
    TDeutschePostLeitcode();
    void Encode() override;
    int GetChecksum(const QString& data) override;

protected:
    QString ReadableText(const QString& padded, const QString& check) const override;
};

class TDeutschePostIdentcode : public TInterleaved2of5 {
public:
    TDeutschePostIdentcode();
    void Encode() override;
    int GetChecksum(const QString& data) override;

protected:
    QString ReadableText(const QString& padded, const QString& check) const override;
};

class TMatrix2of5 : public TIndustrial2of5 {
public:
    void Encode() override;
};

class TIATA2of5 : public TIndustrial2of5 {
public:
    TIATA2of5();
    void Encode() override;
    void InitEncodingTable() override;
};

} // namespace strellis::barcode
