#include "barcode/symbologies/pharmacode.h"

#include "barcode/symbologies/code39.h"

#include <QVector>

namespace strellis::barcode {

// ---- Pharmacode ----

QString TPharmacode::GetValidCode(const QString& code) {
    QString digits;
    for (QChar ch : code)
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            digits += ch;
    if (digits.isEmpty())
        return QStringLiteral("3");
    bool ok = false;
    const int value = digits.toInt(&ok);
    if (!ok)
        throw BarcodeError(QStringLiteral("Pharmacode value %1 is too large").arg(digits));
    if (value <= 2)
        return QStringLiteral("3");
    if (value >= 131071)
        return QStringLiteral("131070");
    return QString::number(value);
}

void TPharmacode::Encode() {
    bool ok = false;
    int n = RealEncodingCode.toInt(&ok);
    if (!ok || n < 3 || n > 131070)
        throw BarcodeError(QStringLiteral("Wrong Code"));
    QVector<bool> wide; // in order of production; drawn reversed
    while (n > 0) {
        if (n % 2 == 1) {
            wide.append(false);
            n = (n - 1) / 2;
        } else {
            wide.append(true);
            n = (n - 2) / 2;
        }
    }
    for (auto i = wide.size() - 1; i >= 0; --i) {
        AddBar(true, wide[i] ? 3 * BarWidth : BarWidth);
        if (i > 0)
            AddBar(false, 2 * BarWidth);
    }
    HumanReadableText = DisplayCode ? RealEncodingCode : QString();
}

// ---- PZN ----

TPzn::TPzn() {
    MinCodeLength = 7;
}

QChar TPzn::GetChecksum() {
    // Seven digits weighted 1..7 from the left (PZN8). A six-digit number padded with a
    // leading "0" gets the weights 2..7 of the older six-digit PZN, so both keep their
    // published check digits.
    if (RealEncodingCode.isEmpty())
        throw BarcodeError(QStringLiteral("Checksum error!"));
    int sum = 0;
    for (int i = 0; i < RealEncodingCode.size(); ++i)
        sum += std::max(RealEncodingCode[i].digitValue(), 0) * (i + 1);
    const int check = sum % 11;
    if (check == 10)
        throw BarcodeError(QStringLiteral("Checksum error!"));
    return QChar('0' + check);
}

void TPzn::DrawChar(QChar ch, bool gapAfter) {
    AddBars(TCode39::PatternOf(ch), FPatternBW);
    if (gapAfter)
        AddBar(false, BarWidth);
}

void TPzn::Encode() {
    ChecksumCode = AddChecksum ? QString(GetChecksum()) : QString();
    DrawChar(QLatin1Char('*'), true);
    DrawChar(QLatin1Char('-'), true);
    for (QChar ch : RealEncodingCode + ChecksumCode)
        DrawChar(ch, true);
    DrawChar(QLatin1Char('*'), false);
    HumanReadableText.clear();
    if (DisplayCode)
        HumanReadableText = QStringLiteral("PZN-") + RealEncodingCode +
                            (AddChecksum && DisplayChecksum ? ChecksumCode : QString());
}

} // namespace strellis::barcode
