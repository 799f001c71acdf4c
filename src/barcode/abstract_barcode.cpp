#include "barcode/abstract_barcode.h"

#include "graphics/code_page.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace strellis::barcode {

TBar UniteBar(const TBar& bar1, const TBar& bar2) {
    const double left = std::min(bar1.FOffsetX, bar2.FOffsetX);
    const double top = std::min(bar1.FOffsetY, bar2.FOffsetY);
    const double right = std::max(bar1.FOffsetX + bar1.FBarWidth, bar2.FOffsetX + bar2.FBarWidth);
    const double bottom =
        std::max(bar1.FOffsetY + bar1.FBarHeight, bar2.FOffsetY + bar2.FBarHeight);
    return TBar{left, top, right - left, bottom - top, true};
}

void TBars::Assign(const TBars* source) {
    if (!source || source == this)
        return;
    *this = *source;
}

TGPSizeF TBars::BarsSize() const {
    if (BarList.isEmpty())
        return {};
    TBar united = BarList.first();
    for (const TBar& bar : BarList)
        united = UniteBar(united, bar);
    // The painter draws every bar at its own offset from the symbol origin, so the room the
    // bars take is measured from the origin (it equals the union's size when the symbol
    // starts at the origin, as every encoder's does).
    const double left = std::min(united.FOffsetX, 0.0);
    const double top = std::min(united.FOffsetY, 0.0);
    return {static_cast<float>(united.FOffsetX + united.FBarWidth - left),
            static_cast<float>(united.FOffsetY + united.FBarHeight - top)};
}

TAbstractBarcode::TAbstractBarcode() = default;

void TAbstractBarcode::SetCode(const QString& value) {
    Code = GetValidCode(value);
}

bool TAbstractBarcode::IsCodeValid(const QString& code) const {
    return QRegularExpression(CodeRegex).match(code).hasMatch();
}

QString TAbstractBarcode::GetValidCode(const QString& code) {
    // Which Latin-1 characters are valid, looked up once per call instead of searching the
    // character set for every data character.
    bool latin1[256] = {};
    bool wide = false; // the set has characters beyond Latin-1
    for (QChar ch : ValidCharset) {
        if (ch.unicode() < 256)
            latin1[ch.unicode()] = true;
        else
            wide = true;
    }
    auto valid = [&](QChar ch) {
        return ch.unicode() < 256 ? latin1[ch.unicode()] : wide && ValidCharset.contains(ch);
    };
    const int n = MinCodeLength + MinChecksumLength;
    QString result;
    if (std::all_of(code.begin(), code.end(), valid)) {
        result = code; // nothing to remove: no copy
    } else {
        result.reserve(std::max<qsizetype>(code.size(), n));
        for (QChar ch : code)
            if (valid(ch))
                result += ch;
    }
    if (result.isEmpty())
        return QStringLiteral("0");
    if (n <= 0)
        return result;
    if (result.size() > n)
        return result.left(n);
    if (result.size() < n) {
        if (result.size() < MinCodeLength)
            result = QString(MinCodeLength - result.size(), QLatin1Char('0')) + result;
        if (MinChecksumLength > 0) {
            if (AddChecksum)
                result.resize(result.size() + MinChecksumLength, QLatin1Char('0'));
            else
                result.prepend(QString(MinChecksumLength, QLatin1Char('0')));
        }
    }
    return result;
}

void TAbstractBarcode::MakeBarcode() {
    RealEncodingCode = Code;
    Bars.Clear();
    // Room for a typical linear symbol, so the list does not grow bar by bar.
    Bars.BarList.reserve(128);
    Encode();
}

double TAbstractBarcode::WidthOfPattern(QChar ch) const {
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9')
        return (c - u'0') * BarWidth;
    if (c == u'n')
        return BarWidth;
    if (c == u'w')
        return BarWidth * BarRatio;
    if (c >= 128 && ch.isDigit())
        return ch.digitValue() * BarWidth;
    return -1;
}

void TAbstractBarcode::AddBars(const QString& patternNW, const QString& patternBW) {
    const qsizetype n = std::min(patternNW.size(), patternBW.size());
    const QChar* nw = patternNW.constData();
    const QChar* bw = patternBW.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const double width = WidthOfPattern(nw[i]);
        if (width >= 0)
            AddBar(bw[i] == QLatin1Char('b'), width);
    }
}

void TAbstractBarcode::AddBars(const QString& patternNW, const QString& patternBW, double barHeight,
                               double offsetY) {
    const qsizetype n = std::min(patternNW.size(), patternBW.size());
    const QChar* nw = patternNW.constData();
    const QChar* bw = patternBW.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const double width = WidthOfPattern(nw[i]);
        if (width >= 0)
            AddBar(bw[i] == QLatin1Char('b'), width, barHeight, offsetY);
    }
}

void TAbstractBarcode::AddBar_Str(const QString& str) {
    const double w = BarWidth + BarWidthAdjustment;
    for (QChar ch : str) {
        if (ch == QLatin1Char('0'))
            Bars.BarList.append(TBar{CurrentX, BarHeight / 2, w, BarHeight / 2, true});
        else
            Bars.BarList.append(TBar{CurrentX, 0, w, BarHeight, true});
        CurrentX += BarWidth + BarWidth * BarRatio;
    }
}

double TUnitFunctions::ConvertToInch(Unit unit, double value) {
    switch (unit) {
    case Inch:
        return value;
    case Millimeter:
        return value / 25.4;
    case Centimeter:
        return value / 2.54;
    default:
        return 0;
    }
}

double TUnitFunctions::ConvertToUnit(Unit from, Unit to, int /*decimals*/, double value) {
    if (from == to && from != Other)
        return value;
    if (from == Inch && to == Millimeter)
        return value * 25.4;
    if (from == Inch && to == Centimeter)
        return value * 2.54;
    if (from == Millimeter && to == Inch)
        return value * 0.0393700787;
    if (from == Millimeter && to == Centimeter)
        return value * 0.1;
    if (from == Centimeter && to == Inch)
        return value * 0.393700787;
    if (from == Centimeter && to == Millimeter)
        return value * 10;
    return 0;
}

int TUnitFunctions::CeilProduct(double d1, double d2) {
    return static_cast<int>(std::ceil(d1 * d2));
}

QString TUnitFunctions::ReverseString(const QString& text) {
    QString result(text.size(), QChar());
    for (int i = 0; i < text.size(); ++i)
        result[text.size() - 1 - i] = text[i];
    return result;
}

TMargin::TMargin(double all) : TMargin(all, all, all, all) {}

TMargin::TMargin(double left, double top, double right, double bottom)
    : FLeft(std::max(left, 0.0)), FTop(std::max(top, 0.0)), FRight(std::max(right, 0.0)),
      FBottom(std::max(bottom, 0.0)) {}

void TMargin::SetLeft(double value) {
    if (value > 0)
        FLeft = value;
}
void TMargin::SetTop(double value) {
    if (value > 0)
        FTop = value;
}
void TMargin::SetRight(double value) {
    if (value > 0)
        FRight = value;
}
void TMargin::SetBottom(double value) {
    if (value > 0)
        FBottom = value;
}

QString TMargin::ToText() const {
    // 15 significant digits, as the document text form writes doubles.
    auto text = [](double v) { return QString::number(v, 'g', 15); };
    return QStringList{text(FLeft), text(FTop), text(FRight), text(FBottom)}.join(QLatin1Char(','));
}

bool TMargin::FromText(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    double values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toDouble(&ok);
        if (!ok)
            return false;
    }
    *this = TMargin(values[0], values[1], values[2], values[3]);
    return true;
}

namespace {

void RequireDigits(const QString& digits) {
    if (digits.isEmpty())
        throw BarcodeError(QStringLiteral("Empty string!"));
}

int DigitAt(const QString& digits, int i) {
    const int d = digits[i].digitValue();
    return d < 0 ? 0 : d;
}

} // namespace

int CheckDigitGS1Mod10(const QString& digits) {
    RequireDigits(digits);
    int sum = 0;
    for (int i = digits.size() - 1, weight = 3; i >= 0; --i, weight = 4 - weight)
        sum += DigitAt(digits, i) * weight;
    return (10 - sum % 10) % 10;
}

int CheckDigitDeutschePostMod10(const QString& digits) {
    RequireDigits(digits);
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i)
        sum += DigitAt(digits, i) * (i % 2 == 0 ? 4 : 9);
    return (10 - sum % 10) % 10;
}

int CheckDigitLuhn(const QString& digits) {
    RequireDigits(digits);
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i) {
        int d = DigitAt(digits, i);
        if (i % 2 == 0) {
            d *= 2;
            d = d / 10 + d % 10;
        }
        sum += d;
    }
    return (10 - sum % 10) % 10;
}

int CheckDigitVicsMod10(const QString& digits) {
    RequireDigits(digits);
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i)
        sum += DigitAt(digits, i) * (i % 2 == 0 ? 1 : 3);
    return (10 - sum % 10) % 10;
}

int CheckDigitItalianPost(const QString& digits) {
    RequireDigits(digits);
    long long sum = 0;
    for (int i = 0; i < digits.size(); ++i)
        sum += DigitAt(digits, i) * (i % 2 == 0 ? 1 : 11);
    int digitSum = 0;
    for (; sum > 0; sum /= 10)
        digitSum += static_cast<int>(sum % 10);
    return digitSum % 10;
}

namespace {
const QString kRadixAlphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

QString RadixText(quint64 value, int base, int minLength) {
    if (base < 2 || base > 36)
        throw BarcodeError(QStringLiteral("Invalid radix %1").arg(base));
    QString result;
    do {
        result.prepend(kRadixAlphabet[static_cast<int>(value % base)]);
        value /= base;
    } while (value > 0);
    if (result.size() < minLength)
        result = QString(minLength - result.size(), QLatin1Char('0')) + result;
    return result;
}

qint64 IntPower(qint64 a, int n) {
    qint64 result = 1;
    for (int i = 0; i < n; ++i)
        result *= a;
    return result;
}

qint64 RadixValue(const QString& text, int base) {
    const QString upper = text.toUpper();
    qint64 result = 0;
    for (int i = 0; i < upper.size(); ++i) {
        const int digit = static_cast<int>(kRadixAlphabet.indexOf(upper[i]));
        result += digit * IntPower(base, upper.size() - 1 - i);
    }
    return result;
}

QVector<int> CodePageValues(const QString& text, const char* codePage) {
    qsizetype position = 0;
    const std::optional<QByteArray> encoded = EncodeCodePage(text, codePage, &position);
    if (!encoded && position < 0)
        throw BarcodeError(
            QStringLiteral("Code page %1 is not available").arg(QLatin1String(codePage)));
    if (!encoded)
        throw BarcodeError(QStringLiteral("Character %1 at position %2 cannot be encoded in %3")
                               .arg(position < text.size() ? QString(text[position]) : QString())
                               .arg(position + 1)
                               .arg(QLatin1String(codePage)));
    const QByteArray& output = *encoded;
    QVector<int> values;
    for (qsizetype i = 0; i < output.size(); ++i) {
        const int byte = static_cast<unsigned char>(output[i]);
        if (byte > 126 && i + 1 < output.size()) {
            values.append(byte * 256 + static_cast<unsigned char>(output[i + 1]));
            ++i;
        } else {
            values.append(byte);
        }
    }
    return values;
}

QVector<int> LowBytes(const QString& text) {
    QVector<int> values;
    values.reserve(text.size());
    for (QChar ch : text)
        values.append(ch.unicode() & 0xFF);
    return values;
}

} // namespace strellis::barcode
