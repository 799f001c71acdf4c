#include "barcode/symbologies/msi.h"

namespace strellis::barcode {

TMsi::TMsi() = default;

QString TMsi::PatternOf(QChar digit) {
    const int value = digit.digitValue();
    if (value < 0 || digit.unicode() > '9')
        return {};
    QString pattern;
    for (int bit = 3; bit >= 0; --bit)
        pattern += (value >> bit) & 1 ? QStringLiteral("wn") : QStringLiteral("nw");
    return pattern;
}

int TMsi::GetChecksumMod10(const QString& code) {
    if (code.isEmpty())
        throw BarcodeError(QStringLiteral("Checksum error!"));
    // Odd positions from the right form one number; its double is computed digit by digit.
    QString odd;
    int sum = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const qsizetype fromRight = code.size() - i; // 1 = rightmost
        if (fromRight % 2 == 1)
            odd += code[i];
        else
            sum += std::max(code[i].digitValue(), 0);
    }
    int carry = 0;
    for (auto i = odd.size() - 1; i >= 0; --i) {
        const int doubled = 2 * std::max(odd[i].digitValue(), 0) + carry;
        sum += doubled % 10;
        carry = doubled / 10;
    }
    sum += carry;
    return (10 - sum % 10) % 10;
}

int TMsi::GetChecksumMod11AndMod10(const QString& code) {
    if (code.isEmpty())
        throw BarcodeError(QStringLiteral("Checksum error!"));
    int sum = 0;
    int weight = 2;
    for (auto i = code.size() - 1; i >= 0; --i) {
        sum += std::max(code[i].digitValue(), 0) * weight;
        weight = weight == 7 ? 2 : weight + 1;
    }
    return sum % 11;
}

void TMsi::Encode() {
    ChecksumCode.clear();
    if (AddChecksum) {
        try {
            const QString& data = RealEncodingCode;
            switch (MsiChecksum) {
            case msiOneMod10:
                ChecksumCode = QString::number(GetChecksumMod10(data));
                break;
            case msiTwoMod10: {
                const QString first = QString::number(GetChecksumMod10(data));
                ChecksumCode = first + QString::number(GetChecksumMod10(data + first));
                break;
            }
            case msiMod11AndMod10: {
                const int mod11 = GetChecksumMod11AndMod10(data);
                const QString first = mod11 == 10 ? QString() : QString::number(mod11);
                ChecksumCode = first + QString::number(GetChecksumMod10(data + first));
                break;
            }
            }
        } catch (const BarcodeError&) {
            ChecksumCode.clear();
        }
    }
    AddBars(QStringLiteral("wn"), QStringLiteral("bw"));
    for (QChar ch : RealEncodingCode + ChecksumCode)
        AddBars(PatternOf(ch), QStringLiteral("bwbwbwbw"));
    AddBars(QStringLiteral("nwn"), QStringLiteral("bwb"));

    HumanReadableText.clear();
    if (DisplayCode)
        HumanReadableText =
            RealEncodingCode + (AddChecksum && DisplayChecksum ? ChecksumCode : QString());
}

} // namespace strellis::barcode
