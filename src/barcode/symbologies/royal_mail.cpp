#include "barcode/symbologies/royal_mail.h"

namespace strellis::barcode {

namespace {

const QString kRoyalMailChars = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const char* const kRoyalMailBars[36] = {
    "TTFF", "TDAF", "TDFA", "DTAF", "DTFA", "DDAA", "TADF", "TFTF", "TFDA", "DATF", "DADA", "DFTA",
    "TAFD", "TFAD", "TFFT", "DAAD", "DAFT", "DFAT", "ATDF", "ADTF", "ADDA", "FTTF", "FTDA", "FDTA",
    "ATFD", "ADAD", "ADFT", "FTAD", "FTFT", "FDAT", "AADD", "AFTD", "AFDT", "FATD", "FADT", "FFTT",
};

} // namespace

TRoyalMail::TRoyalMail() {
    ValidCharset = kRoyalMailChars;
    CodeRegex = QStringLiteral("^[0-9A-Z\\s]*$");
}

QString TRoyalMail::BarsOf(QChar ch) {
    const auto p = kRoyalMailChars.indexOf(ch);
    return p < 0 ? QString() : QString::fromLatin1(kRoyalMailBars[p]);
}

QChar TRoyalMail::GetChecksum() const {
    if (RealEncodingCode.isEmpty())
        throw BarcodeError(QStringLiteral("Checksum error!"));
    int rows = 0;
    int columns = 0;
    for (QChar ch : RealEncodingCode) {
        const auto p = static_cast<int>(kRoyalMailChars.indexOf(ch));
        if (p < 0)
            continue;
        rows += (p / 6 + 1) % 6;
        columns += (p % 6 + 1) % 6;
    }
    const int r = rows % 6 == 0 ? 6 : rows % 6;
    const int c = columns % 6 == 0 ? 6 : columns % 6;
    return kRoyalMailChars[6 * (r - 1) + (c - 1)];
}

void TRoyalMail::Encode() {
    ChecksumCode.clear();
    if (AddChecksum) {
        try {
            ChecksumCode = GetChecksum();
        } catch (const BarcodeError&) {
            ChecksumCode.clear();
        }
    }
    if (AddStartStopChar)
        AddBar_Char(QLatin1Char('A'));
    for (QChar ch : RealEncodingCode + ChecksumCode)
        for (QChar bar : BarsOf(ch))
            AddBar_Char(bar);
    if (AddStartStopChar)
        AddBar_Char(QLatin1Char('F'));
    HumanReadableText.clear();
    if (DisplayCode)
        HumanReadableText =
            RealEncodingCode + (AddChecksum && DisplayChecksum ? ChecksumCode : QString());
}

} // namespace strellis::barcode
