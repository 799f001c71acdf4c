#include "barcode/symbologies/ean_upc.h"

#include <algorithm>

namespace strellis::barcode {

namespace {

// Module counts of the left-hand odd set (light element first); the right-hand set uses
// the same counts starting with a dark element.
const char* const kSetACounts[10] = {"3211", "2221", "2122", "1411", "1132",
                                     "1231", "1114", "1312", "1213", "3112"};
// Left-hand even set (light element first).
const char* const kSetBCounts[10] = {"1123", "1222", "2212", "1141", "2311",
                                     "1321", "4111", "2131", "3121", "2113"};
// Sets of the digits 3-7 of an EAN-13, by its first digit (digit 2 is always set A).
const char* const kEan13Structure[10] = {"AAAAA", "ABABB", "ABBAB", "ABBBA", "BAABB",
                                         "BBAAB", "BBBAA", "BABAB", "BABBA", "BBABA"};
// UPC-E parities of the six body digits by check digit, number system 0 (O = odd, E = even);
// number system 1 uses the complement.
const char* const kUpcEParitySystem0[10] = {"EEEOOO", "EEOEOO", "EEOOEO", "EEOOOE", "EOEEOO",
                                            "EOOEEO", "EOOOEE", "EOEOEO", "EOEOOE", "EOOEOE"};

int DigitValue(QChar ch) {
    if (ch.unicode() >= '0' && ch.unicode() <= '9')
        return ch.unicode() - '0';
    const int d = ch.digitValue();
    return d < 0 ? 0 : d;
}

} // namespace

const char* const TAbstractEanUpc::kAddonOddTable[10] = {"3211", "2221", "2122", "1411", "1132",
                                                         "1231", "1114", "1312", "1213", "3112"};
const char* const TAbstractEanUpc::kAddonEvenTable[10] = {"1123", "1222", "2212", "1141", "2311",
                                                          "1321", "4111", "2131", "3121", "2113"};
const char* const TAbstractEanUpc::kAddonParityTable[10] = {
    "EEOOO", "EOEOO", "EOOEO", "EOOOE", "OEEOO", "OOEEO", "OOOEE", "OEOEO", "OEOOE", "OOEOE"};

TAbstractEanUpc::TAbstractEanUpc() {
    AddChecksum = true;
    ValidCharset = QStringLiteral("0123456789");
    CodeRegex = QStringLiteral("^\\d+$");
}

int TAbstractEanUpc::GetChecksum(QStringView code) {
    int sum = 0;
    int weight = 3;
    for (int i = static_cast<int>(code.size()) - 1; i >= 0; --i) {
        sum += DigitValue(code[i]) * weight;
        weight = 4 - weight;
    }
    return (10 - sum % 10) % 10;
}

bool TAbstractEanUpc::IsChar1or2(QChar ch) {
    return ch == QLatin1Char('1') || ch == QLatin1Char('2');
}

bool TAbstractEanUpc::IsChar7or8(QChar ch) {
    return ch == QLatin1Char('7') || ch == QLatin1Char('8');
}

QString TAbstractEanUpc::GetValidCode(const QString& code) {
    QString result = TAbstractBarcode::GetValidCode(code);
    if (AddChecksum && MinChecksumLength > 0 && result.size() > 1) {
        const int check = GetChecksum(QStringView(result).first(result.size() - 1));
        result[result.size() - 1] = QChar(QLatin1Char('0').unicode() + check);
    }
    return result;
}

QString TAbstractEanUpc::NormalizedDigits(const QString& text, int length) {
    QString digits;
    for (QChar ch : text)
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            digits += ch;
    if (digits.size() > length)
        return digits.left(length);
    return QString(length - digits.size(), QLatin1Char('0')) + digits;
}

void TAbstractEanUpc::AddDigit(QChar digit, DigitSet set, double barHeight, double offsetY) {
    const int d = DigitValue(digit);
    const char* counts = set == SetB ? kSetBCounts[d] : kSetACounts[d];
    const bool firstDark = set == SetC; // set C starts with a bar, A and B with a space

    // Digits 1, 2, 7 and 8 are easily confused with their neighbours by edge-to-edge
    // decoding; their dark elements are narrowed or widened by 1/13 of a module.
    const double saved = BarWidthAdjustment;
    const double x = BarWidth / 13.0;
    if (IsChar1or2(digit))
        BarWidthAdjustment += set == SetA ? -x : x;
    else if (IsChar7or8(digit))
        BarWidthAdjustment += set == SetA ? x : -x;
    for (int i = 0; i < 4; ++i) {
        const bool dark = (i % 2 == 0) == firstDark;
        const double width = (counts[i] - '0') * BarWidth;
        if (barHeight < 0)
            AddBar(dark, width);
        else
            AddBar(dark, width, barHeight, offsetY);
    }
    BarWidthAdjustment = saved;
}

void TAbstractEanUpc::AddGuard(const QString& counts, const QString& colours, bool lengthened) {
    IsGuardBar = lengthened && GuardBar;
    // Module counts as digits, "b"/"w" colours: AddBars without its general width look-up.
    const qsizetype n = std::min(counts.size(), colours.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = counts[i].unicode();
        if (c >= '0' && c <= '9')
            AddBar(colours[i] == QLatin1Char('b'), (c - u'0') * BarWidth);
        else
            AddBars(counts.mid(i, 1), colours.mid(i, 1));
    }
    IsGuardBar = false;
}

void TAbstractEanUpc::EncodeAddonDigits(const QString& digits, double barHeight, double offsetY) {
    QString parities;
    if (digits.size() == 2) {
        static const char* const kTwoDigit[4] = {"OO", "OE", "EO", "EE"};
        bool ok = false;
        const int v = digits.toInt(&ok);
        parities = QLatin1String(kTwoDigit[(ok ? v : 0) % 4]);
    } else {
        const int s = 3 * (DigitValue(digits[0]) + DigitValue(digits[2]) + DigitValue(digits[4])) +
                      9 * (DigitValue(digits[1]) + DigitValue(digits[3]));
        parities = QLatin1String(kAddonParityTable[s % 10]);
    }
    AddBars(QStringLiteral("112"), QStringLiteral("bwb"), barHeight, offsetY);
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0)
            AddBars(QStringLiteral("11"), QStringLiteral("wb"), barHeight, offsetY);
        AddDigit(digits[i], parities[i] == QLatin1Char('O') ? SetA : SetB, barHeight, offsetY);
    }
}

void TAbstractEanUpc::EncodeSupplement(const QString& suppCode) {
    if (Supplement == spNone || suppCode.trimmed().isEmpty())
        return;
    const QString digits = NormalizedDigits(suppCode.trimmed(), Supplement == spDigits5 ? 5 : 2);
    CurrentX += EanUpcSupplementSeparation;
    Bars.SetSupplementStartPos(CurrentX);
    const double top = EanUpcSupplementTopMargin > 0 ? EanUpcSupplementTopMargin : 0;
    const double height = GuardBar ? BarHeight + GuardBarHeight - top : BarHeight - top;
    EncodeAddonDigits(digits, height, top);
    Bars.SetSupplementStopPos(CurrentX);
}

// UPC-A ---------------------------------------------------------------------------------

TUpcA::TUpcA() {
    MinCodeLength = 11;
    MinChecksumLength = 1;
}

void TUpcA::Encode() {
    const QString code = RealEncodingCode;
    if (code.size() != 12)
        throw BarcodeError(QStringLiteral("UPC-A needs 12 digits"));
    // The first and last digits belong to the long guard bars.
    IsGuardBar = GuardBar;
    AddBars(QStringLiteral("111"), QStringLiteral("bwb"));
    AddDigit(code[0], SetA);
    IsGuardBar = false;
    Bars.Part1StartPos = CurrentX;
    for (int i = 1; i <= 5; ++i)
        AddDigit(code[i], SetA);
    Bars.Part1StopPos = CurrentX;
    AddGuard(QStringLiteral("11111"), QStringLiteral("wbwbw"), true);
    Bars.Part2StartPos = CurrentX;
    for (int i = 6; i <= 10; ++i)
        AddDigit(code[i], SetC);
    Bars.Part2StopPos = CurrentX;
    IsGuardBar = GuardBar;
    AddDigit(code[11], SetC);
    AddBars(QStringLiteral("111"), QStringLiteral("bwb"));
    IsGuardBar = false;
    Bars.Part3StartPos = CurrentX;
    EncodeSupplement(EanUpcSupplementCode);
    HumanReadableText = code;
    ChecksumCode = code.right(1);
}

// UPC-E ---------------------------------------------------------------------------------

TUpcE::TUpcE() {
    MinCodeLength = 11;
    MinChecksumLength = 1;
}

QString TUpcE::SuppressZeros(const QString& upcA) {
    const QString x = upcA.mid(1, 5); // manufacturer X1..X5
    const QString p = upcA.mid(6, 5); // product P1..P5
    const QString x345 = x.mid(2, 3);
    const QString x45 = x.mid(3, 2);
    if (x345 == QLatin1String("000") || x345 == QLatin1String("100") ||
        x345 == QLatin1String("200"))
        return x.left(2) + p.mid(2, 3) + x[2];
    if (x45 == QLatin1String("00"))
        return x.left(3) + p.mid(3, 2) + QLatin1Char('3');
    if (x[4] == QLatin1Char('0'))
        return x.left(4) + p[4] + QLatin1Char('4');
    return x + p[4];
}

void TUpcE::Encode() {
    const QString code = RealEncodingCode;
    if (code.size() != 12)
        throw BarcodeError(QStringLiteral("UPC-E needs a 12-digit UPC-A number"));
    const QString body = SuppressZeros(code);
    QString parity = QLatin1String(kUpcEParitySystem0[DigitValue(code[11])]);
    if (UpcESystem == upcSystem1)
        for (QChar& ch : parity)
            ch = ch == QLatin1Char('O') ? QLatin1Char('E') : QLatin1Char('O');

    AddGuard(QStringLiteral("111"), QStringLiteral("bwb"), true);
    if (GuardBar)
        Bars.Part1StartPos = CurrentX;
    for (int i = 0; i < 6; ++i)
        AddDigit(body[i], parity[i] == QLatin1Char('O') ? SetA : SetB);
    Bars.Part2StopPos = CurrentX;
    AddGuard(QStringLiteral("111111"), QStringLiteral("wbwbwb"), true);
    Bars.Part3StartPos = CurrentX;
    EncodeSupplement(EanUpcSupplementCode);
    HumanReadableText = code.left(1) + body + code.right(1);
    ChecksumCode = code.right(1);
}

// EAN-8 ---------------------------------------------------------------------------------

TEan8::TEan8() {
    MinCodeLength = 7;
    MinChecksumLength = 1;
}

void TEan8::Encode() {
    const QString code = RealEncodingCode;
    if (code.size() != 8)
        throw BarcodeError(QStringLiteral("EAN-8 needs 8 digits"));
    AddGuard(QStringLiteral("111"), QStringLiteral("bwb"), true);
    Bars.Part1StartPos = CurrentX;
    for (int i = 0; i < 4; ++i)
        AddDigit(code[i], SetA);
    Bars.Part1StopPos = CurrentX;
    AddGuard(QStringLiteral("11111"), QStringLiteral("wbwbw"), true);
    Bars.Part2StartPos = CurrentX;
    for (int i = 4; i < 8; ++i)
        AddDigit(code[i], SetC);
    Bars.Part2StopPos = CurrentX;
    AddGuard(QStringLiteral("111"), QStringLiteral("bwb"), true);
    Bars.Part3StartPos = CurrentX;
    EncodeSupplement(EanUpcSupplementCode);
    HumanReadableText = code;
    ChecksumCode = code.right(1);
}

// EAN-13 --------------------------------------------------------------------------------

TEan13::TEan13() {
    MinCodeLength = 12;
    MinChecksumLength = 1;
}

void TEan13::Encode() {
    const QString code = RealEncodingCode;
    if (code.size() != 13)
        throw BarcodeError(QStringLiteral("EAN-13 needs 13 digits"));
    const char* structure = kEan13Structure[DigitValue(code[0])];
    AddGuard(QStringLiteral("111"), QStringLiteral("bwb"), true);
    Bars.Part1StartPos = CurrentX;
    AddDigit(code[1], SetA);
    for (int i = 2; i <= 6; ++i)
        AddDigit(code[i], structure[i - 2] == 'A' ? SetA : SetB);
    Bars.Part1StopPos = CurrentX;
    AddGuard(QStringLiteral("11111"), QStringLiteral("wbwbw"), true);
    Bars.Part2StartPos = CurrentX;
    for (int i = 7; i <= 12; ++i)
        AddDigit(code[i], SetC);
    Bars.Part2StopPos = CurrentX;
    AddGuard(QStringLiteral("111"), QStringLiteral("bwb"), true);
    Bars.Part3StartPos = CurrentX;
    EncodeSupplement(EanUpcSupplementCode);
    HumanReadableText = code;
    ChecksumCode = code.right(1);
}

// Add-on alone --------------------------------------------------------------------------

TEanUpcAddon25::TEanUpcAddon25(int digits) : FDigits(digits == 5 ? 5 : 2) {
    MinCodeLength = FDigits;
    MinChecksumLength = 0;
    Supplement = FDigits == 5 ? spDigits5 : spDigits2;
}

void TEanUpcAddon25::Encode() {
    const QString digits = NormalizedDigits(RealEncodingCode, FDigits);
    EncodeAddonDigits(digits, BarHeight, 0);
    HumanReadableText = digits;
}

} // namespace strellis::barcode
