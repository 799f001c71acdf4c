#include "barcode/symbologies/code11.h"

namespace strellis::barcode {

namespace {

const QString kCode11Chars = QStringLiteral("0123456789-");
const char* const kCode11Patterns[11] = {"nnnnw", "wnnnw", "nwnnw", "wwnnn", "nnwnw", "wnwnn",
                                         "nwwnn", "nnnww", "wnnwn", "wnnnn", "nnwnn"};

// Weighted sum from the right, weights 1..maxWeight repeating, modulo 11.
int WeightedMod11(const QString& text, int maxWeight) {
    int sum = 0;
    int weight = 1;
    for (auto i = text.size() - 1; i >= 0; --i) {
        sum += static_cast<int>(std::max<qsizetype>(kCode11Chars.indexOf(text[i]), 0)) * weight;
        weight = weight == maxWeight ? 1 : weight + 1;
    }
    return sum % 11;
}

} // namespace

TCode11::TCode11() {
    ValidCharset = kCode11Chars;
    CodeRegex = QStringLiteral("^[0-9\\-]*$");
}

QString TCode11::PatternOf(QChar ch) {
    const auto index = kCode11Chars.indexOf(ch);
    return index < 0 ? QString() : QString::fromLatin1(kCode11Patterns[index]);
}

QString TCode11::GetChecksum() {
    if (RealEncodingCode.isEmpty())
        throw BarcodeError(QStringLiteral("Checksum error!"));
    const QChar c = kCode11Chars[WeightedMod11(RealEncodingCode, 10)];
    if (RealEncodingCode.size() <= 10)
        return QString(c);
    return QString(c) + kCode11Chars[WeightedMod11(RealEncodingCode + c, 9)];
}

void TCode11::Encode() {
    ChecksumCode.clear();
    if (AddChecksum) {
        try {
            ChecksumCode = GetChecksum();
        } catch (const BarcodeError&) {
            ChecksumCode.clear();
        }
    }
    const QString startStop = QStringLiteral("nnwwn");
    AddBars(startStop, FPatternBW);
    AddBar(false, BarWidth);
    for (QChar ch : RealEncodingCode + ChecksumCode) {
        AddBars(PatternOf(ch), FPatternBW);
        AddBar(false, BarWidth);
    }
    AddBars(startStop, FPatternBW);

    HumanReadableText.clear();
    if (DisplayCode)
        HumanReadableText =
            RealEncodingCode + (AddChecksum && DisplayChecksum ? ChecksumCode : QString());
}

} // namespace strellis::barcode
