#include "barcode/symbologies/australia_post.h"

#include <QVector>

#include <array>

namespace strellis::barcode {

namespace {

const char* const kNTable[10] = {"00", "01", "02", "10", "11", "12", "20", "21", "22", "30"};

// C table in the order of "0-9 A-Z a-z space #".
const char* const kCTable[64] = {
    "222", "300", "301", "302", "310", "311", "312", "320", "321", "322", "000", "001", "002",
    "010", "011", "012", "020", "021", "022", "100", "101", "102", "110", "111", "112", "120",
    "121", "122", "200", "201", "202", "210", "211", "212", "220", "221", "023", "030", "031",
    "032", "033", "103", "113", "123", "130", "131", "132", "133", "203", "213", "223", "230",
    "231", "232", "233", "303", "313", "323", "330", "331", "332", "333", "003", "013",
};
const QString kCCharset =
    QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz #");

struct GaloisTables {
    std::array<int, 64> log{};
    std::array<int, 63> exp{};
    GaloisTables() {
        int value = 1;
        for (int i = 0; i < 63; ++i) {
            exp[i] = value;
            log[value] = i;
            value <<= 1;
            if (value & 0x40)
                value ^= 0x43; // x^6 + x + 1
        }
    }
};

const GaloisTables& Galois() {
    static const GaloisTables tables;
    return tables;
}

} // namespace

int TAustraliaPostEncoder::GfMultiply(int a, int b) {
    if (a == 0 || b == 0)
        return 0;
    const GaloisTables& gf = Galois();
    return gf.exp[(gf.log[a] + gf.log[b]) % 63];
}

QVector<int> TAustraliaPostEncoder::ReedSolomon(const QVector<int>& symbols) {
    static const int generator[5] = {48, 17, 29, 30, 1}; // x^0 .. x^4
    int reg[4] = {0, 0, 0, 0};
    for (int symbol : symbols) {
        const int feedback = symbol ^ reg[3];
        for (int k = 3; k > 0; --k)
            reg[k] = reg[k - 1] ^ GfMultiply(feedback, generator[k]);
        reg[0] = GfMultiply(feedback, generator[0]);
    }
    return {reg[3], reg[2], reg[1], reg[0]};
}

QString TAustraliaPostEncoder::BarString(const QString& digits) {
    if (digits.size() < 10)
        return {};
    for (QChar ch : digits)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return {};
    const QString fcc = digits.left(2);
    const QString info = digits.mid(10);
    const bool longInfo = fcc == QLatin1String("62") || fcc == QLatin1String("44");

    QString data;
    for (QChar ch : digits.left(10))
        data += QLatin1String(kNTable[ch.digitValue()]);
    if (!info.isEmpty()) {
        QString infoBars;
        for (QChar ch : info.left(longInfo ? 10 : 5))
            infoBars += QLatin1String(kCTable[kCCharset.indexOf(ch)]);
        const int fill = longInfo ? 30 : 16;
        infoBars += QString(std::max<qsizetype>(fill - infoBars.size(), 0), QLatin1Char('3'));
        data += infoBars;
    }
    while (data.size() % 3 != 0)
        data += QLatin1Char('3');

    QVector<int> symbols;
    for (qsizetype i = 0; i < data.size(); i += 3)
        symbols.append((data[i].digitValue() << 4) | (data[i + 1].digitValue() << 2) |
                       data[i + 2].digitValue());
    for (int parity : ReedSolomon(symbols))
        for (int shift = 4; shift >= 0; shift -= 2)
            data += QChar('0' + ((parity >> shift) & 3));
    return QStringLiteral("13") + data + QStringLiteral("13");
}

void TAustraliaPost::Encode() {
    for (QChar bar : TAustraliaPostEncoder::BarString(RealEncodingCode))
        AddBar_Char(bar);
    HumanReadableText.clear();
    if (DisplayCode) {
        const QString& d = RealEncodingCode;
        HumanReadableText = d.left(2) + QLatin1Char(' ') + d.mid(2, 8);
        if (d.size() > 10)
            HumanReadableText += QLatin1Char(' ') + d.mid(10);
    }
}

} // namespace strellis::barcode
