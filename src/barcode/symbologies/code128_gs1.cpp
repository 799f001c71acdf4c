// GS1-128 and the application symbologies encoded through it.
#include "barcode/gs1_application_identifiers.h"
#include "barcode/symbologies/code128.h"

#include <QStringView>

#include <algorithm>

namespace strellis::barcode {

using namespace code128;

namespace {

bool IsDigit(QChar ch) {
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

const QChar kFnc1Ch(kGs1Fnc1);

// The AI of a piece of text, and the total element length (identifier digits plus data) of an
// AI of fixed length or -1 for one of variable length, from the table of GS1 AIs.
const gs1::ApplicationIdentifier* LengthOf(QStringView identifier, int& length) {
    const gs1::ApplicationIdentifier* ai = gs1::Find(identifier);
    if (ai)
        length = ai->FixedLength() ? static_cast<int>(ai->ai.size()) + ai->minLength : -1;
    return ai;
}

QString RemoveChars(const QString& text, char16_t from, char16_t to) {
    bool any = false;
    for (QChar ch : text)
        any = any || (ch.unicode() >= from && ch.unicode() <= to);
    if (!any)
        return text;
    QString result;
    for (QChar ch : text)
        if (ch.unicode() < from || ch.unicode() > to)
            result += ch;
    return result;
}

void AppendPrintable(QString& result, QStringView text) {
    for (QChar ch : text)
        if (ch.unicode() >= 32 && ch.unicode() <= 126)
            result += ch;
}

QString KeepPrintable(const QString& text) {
    QString result;
    AppendPrintable(result, text);
    return result;
}

QString DigitsOnly(const QString& text) {
    QString result;
    for (QChar ch : text)
        if (IsDigit(ch))
            result += ch;
    return result;
}

QString PadLeft(const QString& text, int length) {
    return text.size() >= length ? text : QString(length - text.size(), QLatin1Char('0')) + text;
}

QChar Gs1Check(const QString& digits) {
    return QChar('0' + CheckDigitGS1Mod10(digits));
}

} // namespace

bool TUccEan128::IdentifierLength(const QString& identifier, int& length) {
    return LengthOf(identifier, length) != nullptr;
}

TUccEan128::TUccEan128() {
    CodeRegex = QStringLiteral("^[\\x01-\\xff]*$");
}

QString TUccEan128::GetValidCode(const QString& code) {
    return code;
}

QString TUccEan128::FormatCodes(const QString& text) {
    QString result;
    if (text.startsWith(QLatin1Char('('))) {
        result.reserve(text.size());
        const QStringView view(text);
        int p = 0;
        while (p < text.size()) {
            // At an opening parenthesis.
            const int close = static_cast<int>(text.indexOf(QLatin1Char(')'), p + 1));
            if (close < 0)
                throw BarcodeError(QStringLiteral("Invalid code"));
            const QStringView identifier = view.sliced(p + 1, close - p - 1);
            int length = 0;
            const gs1::ApplicationIdentifier* ai = LengthOf(identifier, length);
            if (!ai)
                throw BarcodeError(QStringLiteral("Invalid code"));
            int next = static_cast<int>(text.indexOf(QLatin1Char('('), close + 1));
            if (next < 0)
                next = static_cast<int>(text.size());
            const QStringView data = view.sliced(close + 1, next - close - 1);
            if (length > 0 && identifier.size() + data.size() != length)
                throw BarcodeError(QStringLiteral("Error"));
            result += identifier;
            result += data;
            // Only the AIs of predefined length go without a separator before the next one.
            if (!ai->predefinedLength && next < text.size())
                result += kFnc1Ch;
            p = next;
        }
    } else {
        result = text;
    }
    return RemoveChars(result, 202, 205);
}

QString TUccEan128::DelInvisibleChars(const QString& text) {
    return KeepPrintable(text);
}

QString TUccEan128::FormatSpecialText(const QString& text) {
    QString result;
    for (int i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 202 && c <= 205) {
            const int n = c - 200;
            result += QLatin1Char('(') + text.mid(i + 1, n) + QLatin1Char(')');
            i += n;
        } else {
            result += text[i];
        }
    }
    return result;
}

QString TUccEan128::FormatNormalText(const QString& text) {
    QString result;
    result.reserve(text.size() + 16);
    const QStringView view(text);
    int p = 0;
    while (true) {
        while (p < text.size() && text[p] == kFnc1Ch)
            ++p;
        QStringView identifier;
        int length = 0;
        if (const gs1::ApplicationIdentifier* ai = gs1::FindAtStart(view.sliced(p))) {
            identifier = view.sliced(p, ai->ai.size());
            LengthOf(identifier, length);
        }
        if (identifier.isEmpty())
            break;
        if (length > 0 && p + length > text.size())
            break; // fewer characters than the element needs
        result += QLatin1Char('(');
        result += identifier;
        result += QLatin1Char(')');
        p += static_cast<int>(identifier.size());
        if (length < 0) {
            int end = static_cast<int>(text.indexOf(kFnc1Ch, p));
            if (end < 0)
                end = static_cast<int>(text.size());
            result += view.sliced(p, end - p);
            p = end;
        } else {
            const int n = length - static_cast<int>(identifier.size());
            AppendPrintable(result, view.sliced(p).first(std::min<qsizetype>(n, text.size() - p)));
            p += n;
        }
    }
    if (p < text.size())
        AppendPrintable(result, view.sliced(p));
    return result;
}

QVector<int> TUccEan128::EncodeValues(const QString& formatted) {
    QVector<int> values;
    values.reserve(formatted.size() + 8);
    const int n = static_cast<int>(formatted.size());
    auto ch = [&](int i) { return formatted[i].unicode(); };

    // Explicit code sets: 210, 211, 212 select A, B, C.
    if (n > 0 && ch(0) >= 210 && ch(0) <= 212) {
        int set = ch(0) - 210;
        values.append(kStartA + set);
        values.append(kFnc1);
        int p = 1;
        if (p < n && ch(p) == kGs1Fnc1)
            ++p;
        for (; p < n; ++p) {
            const char16_t c = ch(p);
            if (c >= 210 && c <= 212) {
                const int next = c - 210;
                if (next != set)
                    values.append(next == 0 ? kCodeA : next == 1 ? kCodeB : kCodeC);
                set = next;
            } else if (c == kGs1Fnc1) {
                values.append(kFnc1);
            } else if (set == 2) {
                if (IsDigit(formatted[p]) && p + 1 < n && IsDigit(formatted[p + 1])) {
                    values.append((c - '0') * 10 + (ch(p + 1) - '0'));
                    ++p;
                }
            } else if (set == 0) {
                if (c < 32)
                    values.append(c + 64);
                else if (c <= 95)
                    values.append(c - 32);
            } else if (c >= 32 && c <= 127) {
                values.append(c - 32);
            }
        }
        return values;
    }

    // Automatic code sets. Leading FNC1 characters are implied by the one after the start.
    int p = 0;
    while (p < n && ch(p) == kGs1Fnc1)
        ++p;
    enum Set { A, B, C } set;
    if (p >= n) {
        values << kStartB << kFnc1;
        return values;
    }
    if (p + 1 < n && IsDigit(formatted[p]) && IsDigit(formatted[p + 1])) {
        set = C;
        values << kStartC << kFnc1 << (ch(p) - '0') * 10 + (ch(p + 1) - '0');
        p += 2;
    } else if (ch(p) >= 32) {
        set = B;
        values << kStartB << kFnc1;
        if (ch(p) <= 127)
            values << ch(p) - 32;
        ++p;
    } else {
        set = A;
        values << kStartA << kFnc1 << ch(p) + 64;
        ++p;
    }

    // Four digits ahead (FNC1 allowed between digit pairs): the tokens to emit in set C.
    auto fourDigits = [&](int from, QVector<int>& tokens, int& end) {
        tokens.clear();
        int digits = 0;
        int i = from;
        while (i < n && digits < 4) {
            if (ch(i) == kGs1Fnc1 && digits % 2 == 0 && digits > 0) {
                tokens.append(kFnc1);
                ++i;
            } else if (i + 1 < n && IsDigit(formatted[i]) && IsDigit(formatted[i + 1])) {
                tokens.append((ch(i) - '0') * 10 + (ch(i + 1) - '0'));
                digits += 2;
                i += 2;
            } else {
                return false;
            }
        }
        end = i;
        return digits == 4;
    };

    QVector<int> tokens;
    while (p < n) {
        const char16_t c = ch(p);
        int end = 0;
        if (set != C && fourDigits(p, tokens, end)) {
            values << kCodeC << tokens;
            set = C;
            p = end;
            continue;
        }
        if (c == kGs1Fnc1) {
            values << kFnc1;
            ++p;
            continue;
        }
        if (c > 127) {
            ++p; // no meaning in GS1-128
            continue;
        }
        switch (set) {
        case A:
            if (c >= 96) {
                values << kCodeB << c - 32;
                set = B;
            } else if (c >= 32) {
                values << c - 32;
            } else {
                values << c + 64;
            }
            ++p;
            break;
        case B:
            if (c < 32) {
                values << kCodeA << c + 64;
                set = A;
            } else {
                values << c - 32;
            }
            ++p;
            break;
        case C:
            if (IsDigit(formatted[p]) && p + 1 < n && IsDigit(formatted[p + 1])) {
                values << (c - '0') * 10 + (ch(p + 1) - '0');
                p += 2;
            } else if (c >= 32) {
                values << kCodeB << c - 32;
                set = B;
                ++p;
            } else {
                values << kCodeA << c + 64;
                set = A;
                ++p;
            }
            break;
        }
    }
    return values;
}

QString TUccEan128::BuildReadableText(const QString& original, const QString& formatted) const {
    bool special = false;
    for (QChar ch : original)
        if (ch.unicode() >= 202 && ch.unicode() <= 205)
            special = true;
    if (special)
        return FormatSpecialText(QString(original).remove(kFnc1Ch));
    return FormatNormalText(formatted);
}

void TUccEan128::Encode() {
    const QString prepared = PreparedText();
    const QString formatted = FormatCodes(prepared);
    QVector<int> values = EncodeValues(formatted);
    values.append(CheckValue(values));
    Values = std::move(values);
    // Three dark bars per symbol character, four in the stop.
    Bars.BarList.reserve(Bars.BarList.size() + 3 * Values.size() + 4);
    for (int v : std::as_const(Values))
        AddModules(PatternWidths(v));
    AddModules(PatternWidths(kStop));
    if (DisplayCode)
        HumanReadableText = BuildReadableText(prepared, formatted);
}

// FedEx Ground 96: 21 digits and a check digit over the last 14 of them.
TFedExGround96::TFedExGround96() {
    MinCodeLength = 21;
    CodeRegex = QStringLiteral("^(96(\\d{19}|\\d{20}))$");
}

QString TFedExGround96::GetValidCode(const QString& code) {
    return TAbstractBarcode::GetValidCode(code);
}

QString TFedExGround96::PreparedText() const {
    if (RealEncodingCode.size() == 21)
        return RealEncodingCode + Gs1Check(RealEncodingCode.mid(7, 14));
    return RealEncodingCode;
}

QString TFedExGround96::BuildReadableText(const QString&, const QString&) const {
    const QString& c = RealEncodingCode;
    return QLatin1Char('(') + c.mid(0, 7) + QStringLiteral(") ") + c.mid(7, 7) + c.mid(14, 7);
}

// VICS Bill of Lading: AI 402 with 16 digits and the VICS check digit.
TVicsBol::TVicsBol() {
    MinCodeLength = 16;
}

QString TVicsBol::GetValidCode(const QString& code) {
    return TAbstractBarcode::GetValidCode(code);
}

QString TVicsBol::PreparedText() const {
    QString text = QStringLiteral("402") + RealEncodingCode;
    if (AddChecksum)
        text += QChar('0' + CheckDigitVicsMod10(RealEncodingCode));
    return text;
}

QString TVicsBol::BuildReadableText(const QString& original, const QString&) const {
    return QStringLiteral("(402) ") + QString(original.mid(3)).remove(kFnc1Ch);
}

// VICS SCAC PRO: four carrier letters, then digits, behind AI 90 "12K".
TVicsScacPro::TVicsScacPro() {
    CodeRegex = QStringLiteral("^[A-Z]{4}[0-9A-Z]*$");
}

QString TVicsScacPro::GetValidCode(const QString& code) {
    return code.left(4) + DigitsOnly(code.mid(4));
}

QString TVicsScacPro::PreparedText() const {
    return QStringLiteral("9012K") + RealEncodingCode;
}

QString TVicsScacPro::BuildReadableText(const QString&, const QString&) const {
    return QStringLiteral("(9012K) ") + QString(RealEncodingCode).remove(kFnc1Ch);
}

// USPS Package Identification Code in its GS1-128 form.
TUspsPicUccEan128::TUspsPicUccEan128() = default;

QString TUspsPicUccEan128::GetValidCode(const QString& code) {
    const QString digits = DigitsOnly(code);
    if (digits.startsWith(QLatin1String("91")))
        return digits.size() > 20 ? digits.left(21) : PadLeft(digits, 21);
    if (digits.startsWith(QLatin1String("420")))
        return digits;
    return digits.size() > 28 ? digits.left(29) : PadLeft(digits, 29);
}

QString TUspsPicUccEan128::PreparedText() const {
    const QString& c = RealEncodingCode;
    if (c.startsWith(QLatin1String("91")) && c.size() == 21)
        return c + Gs1Check(c);
    if (c.startsWith(QLatin1String("420"))) {
        if (c.size() == 29)
            return c.left(8) + kFnc1Ch + c.mid(8, 20) + Gs1Check(c.mid(8, 20));
        return c.left(8) + kFnc1Ch + c.mid(8, qMax(0, static_cast<int>(c.size()) - 9));
    }
    return c;
}

QString TUspsPicUccEan128::BuildReadableText(const QString& original, const QString&) const {
    const QString text = QString(original).remove(kFnc1Ch);
    QStringList groups;
    if (text.startsWith(QLatin1String("91"))) {
        for (int i = 0; i < 4; ++i)
            groups << text.mid(i * 4, 4);
        groups << text.mid(16);
    } else {
        groups << text.mid(0, 3) << text.mid(3, 5) << text.mid(8, 4) << text.mid(12, 4)
               << text.mid(16, 8) << text.mid(24, 4);
        if (text.size() > 28)
            groups << text.mid(28);
    }
    groups.removeAll(QString());
    return groups.join(QLatin1Char(' '));
}

} // namespace strellis::barcode
