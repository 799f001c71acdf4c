#include "barcode/symbologies/telepen.h"

namespace strellis::barcode {

namespace {

const quint16 kTelepenWords[127] = {
    0xEEEE, 0xBBBA, 0xE3BA, 0xAEEE, 0xEBBA, 0xB8EE, 0x88EE, 0xABBA,
    0xEE3A, 0xBAEE, 0xE2EE, 0xAE3A, 0xEAEE, 0xA23A, 0x8A3A, 0xAAEE, // 0-15
    0xEEBA, 0xBB8E, 0xE38E, 0xAEBA, 0xEB8E, 0xB8BA, 0x88BA, 0xAB8E,
    0xE88E, 0xBABA, 0xE2BA, 0xA88E, 0xEABA, 0xA28E, 0x8A8E, 0xAABA, // 16-31
    0xEEE2, 0xBBAE, 0xE3AE, 0xAEE2, 0xEBAE, 0xB8E2, 0x88E2, 0xABAE,
    0xEE2E, 0xBAE2, 0xE2E2, 0xAE2E, 0xEAE2, 0xA22E, 0x8A2E, 0xAAE2, // 32-47
    0xEEAE, 0xBA22, 0xE222, 0xAEAE, 0xEA22, 0xB8AE, 0x88AE, 0xAA22,
    0xE8A2, 0xBAAE, 0xE2AE, 0xA8A2, 0xEAAE, 0xA2A2, 0x8AA2, 0xAAAE, // 48-63
    0xEEEA, 0xBBB8, 0xE3B8, 0xAEEA, 0xEBB8, 0xB8EA, 0x88EA, 0xABB8,
    0xEE38, 0xBAEA, 0xE2EA, 0xAE38, 0xEAEA, 0xA238, 0x8A38, 0xAAEA, // 64-79
    0xEEB8, 0xBB8A, 0xE38A, 0xAEB8, 0xEB8A, 0xB8B8, 0x88B8, 0xAB8A,
    0xE88A, 0xBAB8, 0xE2B8, 0xA88A, 0xEAB8, 0xA28A, 0x8A8A, 0xAAB8, // 80-95
    0xEE88, 0xBBAA, 0xE3AA, 0xAE88, 0xEBAA, 0xB888, 0x8888, 0xABAA,
    0xEE2A, 0xBA88, 0xE288, 0xAE2A, 0xEA88, 0xA22A, 0x8A2A, 0xAA88, // 96-111
    0xEEAA, 0xBA28, 0xE228, 0xAEAA, 0xEA28, 0xB8AA, 0x88AA, 0xAA28,
    0xE8A8, 0xBAAA, 0xE2AA, 0xA8A8, 0xEAAA, 0xA2A8, 0x8AA8, // 112-126
};

constexpr quint8 kStart = 95;
constexpr quint8 kStop = 122;

} // namespace

TTelepen::TTelepen() {
    CodeRegex = QStringLiteral("^[\\x01-\\x7f]*$");
}

quint16 TTelepen::PatternWord(int value) {
    return value >= 0 && value < 127 ? kTelepenWords[value] : 0;
}

QString TTelepen::GetValidCode(const QString& code) {
    QString result;
    for (QChar ch : code) {
        if (TelepenEncoding == teleNumeric) {
            if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
                result += ch;
        } else if (ch.unicode() < 127) {
            // DEL (127) has no Telepen pattern, so it is dropped with the other
            // characters the symbol cannot carry; the check value then matches the bars.
            result += ch;
        }
    }
    return result.isEmpty() ? QStringLiteral("0") : result;
}

void TTelepen::Encode() {
    DataValues.clear();
    SymbolValues.clear();
    if (TelepenEncoding == teleNumeric) {
        QString digits = RealEncodingCode;
        if (digits.size() % 2 == 1)
            digits.prepend(QLatin1Char('0'));
        for (qsizetype i = 0; i + 1 < digits.size(); i += 2)
            DataValues.append(static_cast<quint8>(27 + digits.mid(i, 2).toInt()));
    } else {
        for (QChar ch : RealEncodingCode)
            DataValues.append(static_cast<quint8>(ch.unicode()));
    }

    SymbolValues.append(kStart);
    SymbolValues += DataValues;
    ChecksumCode.clear();
    if (AddChecksum && !DataValues.isEmpty()) {
        int sum = 0;
        for (quint8 v : DataValues)
            sum += v;
        const int r = sum % 127;
        const quint8 check = static_cast<quint8>(r == 0 ? 0 : 127 - r);
        SymbolValues.append(check);
        ChecksumCode = QString(QChar(check));
    }
    SymbolValues.append(kStop);

    // Modules of one colour next to each other form one element, so that the bar-width
    // adjustment applies once per bar and per space.
    QVector<bool> modules;
    for (quint8 value : SymbolValues) {
        const quint16 word = PatternWord(value);
        for (int bit = 15; bit >= 0; --bit)
            modules.append(((word >> bit) & 1) != 0);
    }
    for (qsizetype i = 0; i < modules.size();) {
        qsizetype run = 1;
        while (i + run < modules.size() && modules[i + run] == modules[i])
            ++run;
        AddBar(modules[i], BarWidth * static_cast<double>(run));
        i += run;
    }

    HumanReadableText = DisplayCode ? RealEncodingCode : QString();
}

} // namespace strellis::barcode
