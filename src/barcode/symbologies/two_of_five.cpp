#include "barcode/symbologies/two_of_five.h"

namespace strellis::barcode {

namespace {

const char* const kDigitPatterns[10] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                        "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};

} // namespace

// ---- Industrial 2 of 5 ----

TIndustrial2of5::TIndustrial2of5() {
    TIndustrial2of5::InitEncodingTable();
}

void TIndustrial2of5::InitEncodingTable() {
    for (int i = 0; i < 10; ++i)
        FEncodingTable[i] = QString::fromLatin1(kDigitPatterns[i]);
}

int TIndustrial2of5::GetChecksum(const QString& data) {
    if (data.isEmpty())
        throw BarcodeError(QStringLiteral("Checksum error!"));
    return CheckDigitGS1Mod10(data);
}

QString TIndustrial2of5::DigitPattern(QChar digit) const {
    const int value = digit.digitValue();
    return value >= 0 && value <= 9 && digit.unicode() <= '9' ? FEncodingTable[value] : QString();
}

QString TIndustrial2of5::GuardedChecksum(const QString& data) {
    if (!AddChecksum)
        return {};
    try {
        return QString::number(GetChecksum(data));
    } catch (const BarcodeError&) {
        return {};
    }
}

QString TIndustrial2of5::DefaultText() const {
    if (!DisplayCode)
        return {};
    return RealEncodingCode + (AddChecksum && DisplayChecksum ? ChecksumCode : QString());
}

void TIndustrial2of5::Encode() {
    ChecksumCode = GuardedChecksum(RealEncodingCode);
    const double wide = BarWidth * BarRatio;
    AddBars(QStringLiteral("wwwwnw"), QStringLiteral("bwbwbw"));
    for (QChar ch : RealEncodingCode + ChecksumCode) {
        const QString pattern = DigitPattern(ch);
        for (QChar element : pattern) {
            AddBars(QString(element), QStringLiteral("b"));
            AddBar(false, wide);
        }
    }
    AddBars(QStringLiteral("wwnww"), QStringLiteral("bwbwb"));
    HumanReadableText = DefaultText();
}

// ---- Matrix 2 of 5 ----

void TMatrix2of5::Encode() {
    ChecksumCode = GuardedChecksum(RealEncodingCode);
    const QString colours = QStringLiteral("bwbwb");
    AddBars(QStringLiteral("wnnnn"), colours);
    AddBar(false, BarWidth);
    for (QChar ch : RealEncodingCode + ChecksumCode) {
        AddBars(DigitPattern(ch), colours);
        AddBar(false, BarWidth);
    }
    AddBars(QStringLiteral("wnnnn"), colours);
    HumanReadableText = DefaultText();
}

// ---- IATA 2 of 5 ----

TIATA2of5::TIATA2of5() {
    TIATA2of5::InitEncodingTable();
}

void TIATA2of5::InitEncodingTable() {
    TIndustrial2of5::InitEncodingTable();
}

void TIATA2of5::Encode() {
    ChecksumCode = GuardedChecksum(RealEncodingCode);
    AddBars(QStringLiteral("nnnn"), QStringLiteral("bwbw"));
    for (QChar ch : RealEncodingCode + ChecksumCode) {
        for (QChar element : DigitPattern(ch)) {
            AddBars(QString(element), QStringLiteral("b"));
            AddBar(false, BarWidth);
        }
    }
    AddBars(QStringLiteral("wnn"), QStringLiteral("bwb"));
    HumanReadableText = DefaultText();
}

// ---- Interleaved 2 of 5 ----

void TInterleaved2of5::Encode() {
    QString data = RealEncodingCode;
    if ((data.size() + (AddChecksum ? 1 : 0)) % 2 == 1)
        data.prepend(QLatin1Char('0'));
    ChecksumCode = GuardedChecksum(data);
    QString digits = data + ChecksumCode;
    if (digits.size() % 2 == 1) // only when the check digit could not be computed
        digits.prepend(QLatin1Char('0'));

    AddBars(QStringLiteral("nnnn"), QStringLiteral("bwbw"));
    for (qsizetype i = 0; i + 1 < digits.size(); i += 2) {
        const QString bars = DigitPattern(digits[i]);
        const QString spaces = DigitPattern(digits[i + 1]);
        QString pattern;
        for (int k = 0; k < 5 && k < bars.size() && k < spaces.size(); ++k)
            pattern += QString(bars[k]) + spaces[k];
        AddBars(pattern, QStringLiteral("bwbwbwbwbw"));
    }
    AddBars(QStringLiteral("wnn"), QStringLiteral("bwb"));
    HumanReadableText = DisplayCode ? ReadableText(data, ChecksumCode) : QString();
}

QString TInterleaved2of5::ReadableText(const QString& padded, const QString& check) const {
    if (AddChecksum && DisplayChecksum)
        return padded + check;
    return RealEncodingCode;
}

// ---- ITF-14 ----

TItf14::TItf14() {
    MinCodeLength = 13;
    AddChecksum = true;
}

void TItf14::Encode() {
    AddChecksum = true;
    TInterleaved2of5::Encode();
}

QString TItf14::ReadableText(const QString& padded, const QString& check) const {
    const QString d = padded + check;
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(d.mid(0, 1), d.mid(1, 2), d.mid(3, 5), d.mid(8, 5), d.mid(13));
}

// ---- OPC ----

TOpc::TOpc() {
    MinCodeLength = 9;
    AddChecksum = true;
}

void TOpc::Encode() {
    AddChecksum = true;
    TInterleaved2of5::Encode();
}

int TOpc::GetChecksum(const QString& data) {
    return CheckDigitLuhn(data);
}

QString TOpc::ReadableText(const QString& padded, const QString& check) const {
    return DisplayChecksum ? padded + check : padded;
}

// ---- Italian Post 25 ----

TItalianPost25::TItalianPost25() {
    MinCodeLength = 11;
    AddChecksum = true;
}

void TItalianPost25::Encode() {
    AddChecksum = true;
    TInterleaved2of5::Encode();
}

int TItalianPost25::GetChecksum(const QString& data) {
    return CheckDigitItalianPost(data);
}

QString TItalianPost25::ReadableText(const QString& padded, const QString& check) const {
    return padded + QLatin1Char('-') + check;
}

// ---- Deutsche Post Leitcode ----

TDeutschePostLeitcode::TDeutschePostLeitcode() {
    MinCodeLength = 13;
    AddChecksum = true;
}

void TDeutschePostLeitcode::Encode() {
    AddChecksum = true;
    TInterleaved2of5::Encode();
}

int TDeutschePostLeitcode::GetChecksum(const QString& data) {
    return CheckDigitDeutschePostMod10(data);
}

QString TDeutschePostLeitcode::ReadableText(const QString& padded, const QString& check) const {
    const QString& d = padded;
    return QStringLiteral("%1.%2.%3.%4 %5")
        .arg(d.mid(0, 5), d.mid(5, 3), d.mid(8, 3), d.mid(11, 2), check);
}

// ---- Deutsche Post Identcode ----

TDeutschePostIdentcode::TDeutschePostIdentcode() {
    MinCodeLength = 11;
    AddChecksum = true;
}

void TDeutschePostIdentcode::Encode() {
    AddChecksum = true;
    TInterleaved2of5::Encode();
}

int TDeutschePostIdentcode::GetChecksum(const QString& data) {
    return CheckDigitDeutschePostMod10(data);
}

QString TDeutschePostIdentcode::ReadableText(const QString& padded, const QString& check) const {
    const QString& d = padded;
    return QStringLiteral("%1.%2 %3.%4 %5")
        .arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 3), check);
}

} // namespace strellis::barcode
