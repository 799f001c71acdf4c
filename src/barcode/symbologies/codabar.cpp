#include "barcode/symbologies/codabar.h"

namespace strellis::barcode {

namespace {

const QString kCodabarChars = QStringLiteral("0123456789-$:/.+ABCD");
const char* const kCodabarPatterns[20] = {
    "nnnnnww", "nnnnwwn", "nnnwnnw", "wwnnnnn", "nnwnnwn", "wnnnnwn", "nwnnnnw",
    "nwnnwnn", "nwwnnnn", "wnnwnnn", "nnnwwnn", "nnwwnnn", "wnnnwnw", "wnwnnnw",
    "wnwnwnn", "nnwnwnw", "nnwwnwn", "nwnwnnw", "nnnwnww", "nnnwwwn",
};

QChar Letter(TCodabarStartStopChar c) {
    return QChar('A' + static_cast<int>(c));
}

} // namespace

TCodabar::TCodabar() {
    ValidCharset = QStringLiteral("0123456789-$:/.+");
    CodeRegex = QStringLiteral("^[A-D][0-9\\+\\$\\:\\-/\\.]*[A-D]");
}

QString TCodabar::PatternOf(QChar ch) {
    const auto index = kCodabarChars.indexOf(ch);
    return index < 0 ? QString() : QString::fromLatin1(kCodabarPatterns[index]);
}

QChar TCodabar::GetChecksum() {
    if (RealEncodingCode.isEmpty())
        throw BarcodeError(QStringLiteral("Checksum error!"));
    auto valueOf = [](QChar ch) {
        return static_cast<int>(std::max<qsizetype>(kCodabarChars.indexOf(ch), 0));
    };
    int sum = valueOf(Letter(StartChar)) + valueOf(Letter(StopChar));
    for (QChar ch : RealEncodingCode)
        sum += valueOf(ch);
    return kCodabarChars[(16 - sum % 16) % 16];
}

void TCodabar::DrawChar(QChar ch, bool gapAfter) {
    AddBars(PatternOf(ch), FPatternBW);
    if (gapAfter)
        AddBar(false, BarWidth);
}

void TCodabar::Encode() {
    ChecksumCode.clear();
    if (AddChecksum) {
        try {
            ChecksumCode = GetChecksum();
        } catch (const BarcodeError&) {
            ChecksumCode.clear();
        }
    }
    DrawChar(Letter(StartChar), true);
    for (QChar ch : RealEncodingCode + ChecksumCode)
        DrawChar(ch, true);
    DrawChar(Letter(StopChar), false);

    HumanReadableText.clear();
    if (DisplayCode) {
        QString text = RealEncodingCode;
        if (AddChecksum && DisplayChecksum)
            text += ChecksumCode;
        HumanReadableText =
            DisplayStartStopChar ? Letter(StartChar) + text + Letter(StopChar) : text;
    }
}

} // namespace strellis::barcode
