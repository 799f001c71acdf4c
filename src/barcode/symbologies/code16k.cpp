#include "barcode/symbologies/code16k.h"

#include "barcode/symbologies/code128.h"

#include <QRegularExpression>

namespace strellis::barcode {

namespace {

// Module widths of the 107 symbol characters, space first here: the Code 128 patterns for
// 0-105 and the six-element pattern of value 106.
QByteArray CharacterPattern(int value) {
    return value == 106 ? QByteArrayLiteral("211133") : code128::Pattern(value).toLatin1();
}

// Row start patterns (bar first) and stop patterns (space first) by row.
const char* const kStart[8] = {"32111", "22211", "21221", "14111",
                               "11321", "12311", "11141", "31121"};
const char* const kStop[16] = {"3211", "2221", "2122", "1411", "1132", "1231", "1114", "3112",
                               "1132", "1231", "1114", "3112", "3211", "2221", "2122", "1411"};

constexpr int kPad = 103;

} // namespace

TCode16k::TCode16k() {
    CurrentX = 0.1;
    BarHeight = 0.15;
}

bool TCode16k::IsCodeValid(const QString& code) const {
    static const char* const patterns[3] = {"^[\\x01-\\x5f]*$", "^[\\x20-\\x7f]*$",
                                            "^(([0-9]{2})+?)*$"};
    return QRegularExpression(QString::fromLatin1(patterns[Code16kMode])).match(code).hasMatch();
}

QString TCode16k::GetValidCode(const QString& code) {
    QString result;
    switch (Code16kMode) {
    case c16kMode0:
        for (QChar ch : code)
            if (ch.unicode() < 96)
                result += ch;
        break;
    case c16kMode1:
        for (QChar ch : code)
            if (ch.unicode() >= 32 && ch.unicode() <= 127)
                result += ch;
        break;
    case c16kMode2:
        for (QChar ch : code)
            if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
                result += ch;
        if (result.size() % 2)
            result.prepend(QLatin1Char('0'));
        break;
    }
    if (result.isEmpty())
        result = Code16kMode == c16kMode2 ? QStringLiteral("00") : QStringLiteral("0");
    return result;
}

int TCode16k::AddNewLine(int line) {
    const double rowEnd = FRowStartX + 70 * BarWidth;
    FCurrentBottom += BarHeight;
    // Separator between this row and the next, from the row start.
    AddBar(FRowStartX, FCurrentBottom, rowEnd - FRowStartX, LineHeight, true);
    FCurrentBottom += LineHeight;
    CurrentX = FRowStartX;
    return line + 1;
}

void TCode16k::Encode() {
    QVector<int> data;
    const QString& text = RealEncodingCode;
    if (Code16kMode == c16kMode2) {
        for (int i = 0; i + 1 < text.size(); i += 2)
            data.append((text[i].unicode() - '0') * 10 + (text[i + 1].unicode() - '0'));
    } else {
        for (QChar ch : text) {
            const int c = ch.unicode();
            data.append(Code16kMode == c16kMode0 && c < 32 ? c + 64 : c - 32);
        }
    }
    const int rows = qMax(2, (data.size() + 3 + 4) / 5);
    if (rows > kMaxRows)
        throw BarcodeError(QStringLiteral("Invalid code"));
    Lines = rows;

    Values.clear();
    Values.append(7 * (rows - 2) + static_cast<int>(Code16kMode));
    Values << data;
    while (Values.size() < rows * 5 - 2)
        Values.append(kPad);
    const int m = Values.size();
    int c1 = 0, c2 = 0;
    for (int i = 1; i <= m; ++i) {
        c1 = (c1 + (i + 1) * Values[i - 1]) % 107;
        c2 = (c2 + i * Values[i - 1]) % 107;
    }
    c2 = (c2 + (m + 1) * c1) % 107;
    Values << c1 << c2;

    const double rowEnd = FRowStartX + 70 * BarWidth;
    AddBar(0, 0, rowEnd, LineHeight, true); // separator above row 1
    FCurrentBottom = LineHeight;
    CurrentX = FRowStartX;
    double modeCharX = 0;
    auto addPattern = [&](const char* widths, bool firstDark) {
        bool dark = firstDark;
        for (const char* p = widths; *p; ++p) {
            const double w = (*p - '0') * BarWidth;
            if (dark)
                AddBar(CurrentX, FCurrentBottom, w + BarWidthAdjustment, BarHeight, true);
            CurrentX += dark ? w + BarWidthAdjustment : w - BarWidthAdjustment;
            dark = !dark;
        }
    };
    int line = 0;
    while (true) {
        addPattern(kStart[line % 8], true);
        for (int i = 0; i < 5; ++i) {
            const int index = line * 5 + i;
            if (index == 0) {
                modeCharX = CurrentX; // the mode character is drawn last
                CurrentX += 11 * BarWidth;
                continue;
            }
            addPattern(CharacterPattern(Values[index]).constData(), false);
        }
        addPattern(kStop[line], false);
        if (line == rows - 1)
            break;
        line = AddNewLine(line);
    }
    FCurrentBottom += BarHeight;
    AddBar(0, FCurrentBottom, rowEnd, LineHeight, true); // separator below the last row
    FCurrentBottom = LineHeight;
    CurrentX = modeCharX;
    addPattern(CharacterPattern(Values[0]).constData(), false);
    HumanReadableText.clear();
}

} // namespace strellis::barcode
