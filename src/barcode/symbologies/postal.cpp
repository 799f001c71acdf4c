#include "barcode/symbologies/postal.h"

namespace strellis::barcode {

namespace {

const char* const kPostnetDigits[10] = {"11000", "00011", "00101", "00110", "01001",
                                        "01010", "01100", "10001", "10010", "10100"};

} // namespace

// ---- Postnet / Planet ----

TPostnet::TPostnet() {
    for (int i = 0; i < 10; ++i)
        FDigitTable[i] = QString::fromLatin1(kPostnetDigits[i]);
}

TPlanet::TPlanet() {
    for (QString& row : FDigitTable)
        for (QChar& ch : row)
            ch = ch == QLatin1Char('1') ? QLatin1Char('0') : QLatin1Char('1');
}

int TPostnet::GetChecksum() const {
    if (RealEncodingCode.isEmpty())
        throw BarcodeError(QStringLiteral("Checksum error!"));
    int sum = 0;
    for (QChar ch : RealEncodingCode)
        sum += std::max(ch.digitValue(), 0);
    return (10 - sum % 10) % 10;
}

void TPostnet::Encode() {
    ChecksumCode.clear();
    if (AddChecksum) {
        try {
            ChecksumCode = QString::number(GetChecksum());
        } catch (const BarcodeError&) {
            ChecksumCode.clear();
        }
    }
    AddBar_Str(QStringLiteral("1"));
    for (QChar ch : RealEncodingCode + ChecksumCode) {
        const int d = ch.digitValue();
        if (d >= 0 && d <= 9)
            AddBar_Str(FDigitTable[d]);
    }
    AddBar_Str(QStringLiteral("1"));
    HumanReadableText.clear();
    if (DisplayCode)
        HumanReadableText =
            RealEncodingCode + (AddChecksum && DisplayChecksum ? ChecksumCode : QString());
}

// ---- FIM ----

QString TUspsFim::PatternOf(TUspsFIMMode mode) {
    switch (mode) {
    case fimB:
        return QStringLiteral("10001010001010001");
    case fimC:
        return QStringLiteral("10100010001000101");
    case fimD:
        return QStringLiteral("10101000100010101");
    default:
        return QStringLiteral("10100000100000101");
    }
}

void TUspsFim::Encode() {
    for (QChar ch : PatternOf(UspsFIMMode))
        AddBar(ch == QLatin1Char('1'), BarWidth);
    HumanReadableText.clear();
}

// ---- Horizontal bars ----

void TUspsHorizontalBars::SetUspsHorizontalBarsCount(int count) {
    if (count <= 0 || count > kMaxCount)
        throw BarcodeError(QStringLiteral("Invalid code"));
    FCount = count;
}

void TUspsHorizontalBars::Encode() {
    const double stripe = BarHeight / (2.0 * FCount - 1.0);
    for (int k = 0; k < FCount; ++k)
        AddBar(0, 2 * k * stripe, BarWidth, stripe, true);
    HumanReadableText.clear();
}

} // namespace strellis::barcode
