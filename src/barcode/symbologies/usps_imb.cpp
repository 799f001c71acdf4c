#include "barcode/symbologies/usps_imb.h"

#include <QVector>

#include <algorithm>
#include <utility>

namespace strellis::barcode {

namespace {

using uint128 = unsigned __int128;

// Bar-to-character mapping: for character i and bit j, entry 13 * i + j gives the bar
// position (1-based): positions 1..65 are the descenders of bars 1..65, 66..130 the ascenders.
const int kBarPositions[130] = {
    67,  6,   78,  16,  86, 95,  34,  40,  45,  113, 117, 121, 62, 87, 18,  104, 41, 76, 57,
    119, 115, 72,  97,  2,  127, 26,  105, 35,  122, 52,  114, 7,  24, 82,  68,  63, 94, 44,
    77,  112, 70,  100, 39, 30,  107, 15,  125, 85,  10,  65,  54, 88, 20,  106, 46, 66, 8,
    116, 29,  61,  99,  80, 90,  37,  123, 51,  25,  84,  129, 56, 4,  109, 96,  28, 36, 47,
    11,  71,  33,  102, 21, 9,   17,  49,  124, 79,  64,  91,  42, 69, 53,  60,  14, 1,  27,
    103, 126, 75,  89,  50, 120, 19,  32,  110, 92,  111, 130, 59, 31, 12,  81,  43, 55, 5,
    74,  22,  101, 128, 58, 118, 48,  108, 38,  98,  93,  23,  83, 13, 73,  3,
};

int Reverse13(int value) {
    int result = 0;
    for (int bit = 0; bit < 13; ++bit)
        if (value & (1 << bit))
            result |= 1 << (12 - bit);
    return result;
}

// Characters with n of 13 bits set: each pair of a value and its reverse fills the table
// from the front, symmetric values fill it from the back.
QVector<int> NOf13Table(int n, int length) {
    QVector<int> table(length, 0);
    int lower = 0;
    int upper = length - 1;
    for (int count = 0; count < 8192; ++count) {
        if (__builtin_popcount(static_cast<unsigned>(count)) != n)
            continue;
        const int reverse = Reverse13(count);
        if (reverse < count)
            continue;
        if (reverse == count) {
            table[upper--] = count;
        } else {
            table[lower++] = count;
            table[lower++] = reverse;
        }
    }
    return table;
}

} // namespace

const QVector<int>& TUspsOneCode4CBEncoder::Table5of13() {
    static const QVector<int> table = NOf13Table(5, 1287);
    return table;
}

const QVector<int>& TUspsOneCode4CBEncoder::Table2of13() {
    static const QVector<int> table = NOf13Table(2, 78);
    return table;
}

int TUspsOneCode4CBEncoder::FrameCheckSequence(const quint8 bytes[13]) {
    constexpr int generator = 0x0F35;
    int fcs = 0x07FF;
    int data = bytes[0] << 5;
    for (int bit = 2; bit < 8; ++bit) {
        fcs = ((fcs ^ data) & 0x400) ? (fcs << 1) ^ generator : fcs << 1;
        fcs &= 0x7FF;
        data <<= 1;
    }
    for (int i = 1; i < 13; ++i) {
        data = bytes[i] << 3;
        for (int bit = 0; bit < 8; ++bit) {
            fcs = ((fcs ^ data) & 0x400) ? (fcs << 1) ^ generator : fcs << 1;
            fcs &= 0x7FF;
            data <<= 1;
        }
    }
    return fcs;
}

QString TUspsOneCode4CBEncoder::BarLetters(QStringView tracking, QStringView routing) {
    auto allDigits = [](QStringView text) {
        for (QChar ch : text)
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
                return false;
        return true;
    };
    // The second tracking digit is a base-5 digit; 5..9 would decode as different data.
    if (tracking.size() != 20 || !allDigits(tracking) || !allDigits(routing) ||
        tracking[1] > QLatin1Char('4'))
        return {};

    // Routing code and its offset.
    uint128 value = 0;
    for (QChar ch : routing)
        value = value * 10 + (ch.unicode() - '0');
    switch (routing.size()) {
    case 0:
        break;
    case 5:
        value += 1;
        break;
    case 9:
        value += 100001;
        break;
    case 11:
        value += 1000100001;
        break;
    default:
        return {};
    }
    // Tracking code: the second digit is base 5.
    for (int i = 0; i < 20; ++i)
        value = value * (i == 1 ? 5 : 10) + (tracking[i].unicode() - '0');

    quint8 bytes[13];
    uint128 rest = value;
    for (int i = 12; i >= 0; --i) {
        bytes[i] = static_cast<quint8>(rest & 0xFF);
        rest >>= 8;
    }
    const int fcs = FrameCheckSequence(bytes);

    int codewords[10];
    rest = value;
    codewords[9] = static_cast<int>(rest % 636);
    rest /= 636;
    for (int i = 8; i >= 1; --i) {
        codewords[i] = static_cast<int>(rest % 1365);
        rest /= 1365;
    }
    if (rest >= 659)
        return {};
    codewords[0] = static_cast<int>(rest);
    codewords[9] *= 2;
    if (fcs & 0x400)
        codewords[0] += 659;

    int characters[10];
    for (int i = 0; i < 10; ++i) {
        const int cw = codewords[i];
        if (cw < 1287)
            characters[i] = Table5of13()[cw];
        else if (cw - 1287 < 78)
            characters[i] = Table2of13()[cw - 1287];
        else
            return {};
        if (fcs & (1 << i))
            characters[i] = ~characters[i] & 0x1FFF;
    }

    bool barBits[130] = {};
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 13; ++j)
            barBits[kBarPositions[13 * i + j] - 1] = (characters[i] >> j) & 1;

    QString letters(65, Qt::Uninitialized);
    QChar* out = letters.data();
    for (int bar = 0; bar < 65; ++bar) {
        const bool descender = barBits[bar];
        const bool ascender = barBits[bar + 65];
        out[bar] = descender ? (ascender ? QLatin1Char('F') : QLatin1Char('D'))
                             : (ascender ? QLatin1Char('A') : QLatin1Char('T'));
    }
    return letters;
}

QString TUspsOneCode4CB::GetValidCode(const QString& code) {
    auto isDigit = [](QChar ch) { return ch >= QLatin1Char('0') && ch <= QLatin1Char('9'); };
    const auto size = code.size();
    if ((size == 20 || size == 25 || size == 29 || size == 31) &&
        std::all_of(code.begin(), code.end(), isDigit))
        return code; // a complete code as it stands: no copy
    QString digits;
    digits.reserve(code.size());
    for (QChar ch : code)
        if (isDigit(ch))
            digits += ch;
    const auto n = digits.size();
    if (n < 20)
        return QString(20 - n, QLatin1Char('0')) + digits;
    if (n <= 25)
        return digits.left(n == 25 ? 25 : 20);
    if (n <= 29)
        return digits.left(n == 29 ? 29 : 25);
    if (n <= 31)
        return digits.left(n == 31 ? 31 : 29);
    return digits.left(31);
}

void TUspsOneCode4CB::Encode() {
    const QStringView d(RealEncodingCode);
    Bars.BarList.reserve(Bars.BarList.size() + 65);
    for (QChar letter : TUspsOneCode4CBEncoder::BarLetters(d.left(20), d.mid(20)))
        AddBar_Char(letter);

    HumanReadableText.clear();
    if (DisplayCode) {
        // Groups of 2, 3, 6 and 9 tracking digits, then 5, 4 and 2 routing digits.
        static constexpr std::pair<int, int> kTracking[] = {{2, 3}, {5, 6}, {11, 9}};
        static constexpr std::pair<int, int> kRouting[] = {{20, 5}, {25, 4}, {29, 2}};
        QString text;
        text.reserve(d.size() + 6);
        text += d.mid(0, 2);
        for (const auto& [from, length] : kTracking) {
            text += QLatin1Char(' ');
            text += d.mid(from, length);
        }
        for (const auto& [from, length] : kRouting) {
            if (d.size() < from + length)
                break;
            text += QLatin1Char(' ');
            text += d.mid(from, length);
        }
        HumanReadableText = text;
    }
}

} // namespace strellis::barcode
