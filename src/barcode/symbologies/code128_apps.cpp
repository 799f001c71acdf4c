// Application symbologies encoded as plain Code 128: USPS PIC, Swiss Post Parcel, ISBT 128
// and HIBC LIC/PAS 128.
#include "barcode/symbologies/code128.h"

namespace strellis::barcode {

using namespace code128;

namespace {

bool IsDigit(QChar ch) {
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

QString DigitsOnly(const QString& text) {
    QString result;
    for (QChar ch : text)
        if (IsDigit(ch))
            result += ch;
    return result;
}

// Digits in set C pairs; an odd count gets a leading zero.
QVector<int> SetCValues(QString digits) {
    if (digits.size() % 2 == 1)
        digits.prepend(QLatin1Char('0'));
    return TCode128::ForcedValues(digits, c128CodeC, nullptr);
}

} // namespace

// USPS PIC, Code 128 form: 19 digits and a GS1 check digit, all in set C.
TUspsPicCode128::TUspsPicCode128() {
    CodeSet = c128CodeC;
    MinCodeLength = 19;
}

QString TUspsPicCode128::GetValidCode(const QString& code) {
    QString digits = DigitsOnly(code);
    if (digits.size() > MinCodeLength)
        digits = digits.left(MinCodeLength);
    else if (digits.size() < MinCodeLength)
        digits = QString(MinCodeLength - digits.size(), QLatin1Char('0')) + digits;
    return digits;
}

void TUspsPicCode128::Encode() {
    QString text = RealEncodingCode;
    if (AddChecksum) {
        ChecksumCode = QString(QChar('0' + CheckDigitGS1Mod10(text)));
        text += ChecksumCode;
    }
    DrawValues(SetCValues(text));
    QStringList groups;
    for (int i = 0; i < 4; ++i)
        groups << text.mid(i * 4, 4);
    groups << (DisplayChecksum ? text.mid(16) : text.mid(16, 3));
    groups.removeAll(QString());
    HumanReadableText = groups.join(QLatin1Char(' '));
}

// Swiss Post Parcel: 18 digits in set C.
TSwissPostParcel::TSwissPostParcel() = default;

void TSwissPostParcel::Encode() {
    const QString& code = RealEncodingCode;
    DrawValues(SetCValues(DigitsOnly(code)));
    HumanReadableText = code.mid(0, 2) + QLatin1Char('.') + code.mid(2, 2) + QLatin1Char('.') +
                        code.mid(4, 6) + QLatin1Char('.') + code.mid(10);
}

// ISBT 128: a data identifier in front of the data; the check character is only shown.
TIsbt128::TIsbt128() = default;

QString TIsbt128::DataIdentifier(TIsbt128DataStructure ds) {
    static const char* const kIdentifiers[26] = {
        "=",  "=%", "=<",  "=>", "&>", "=*", "&*", "=}", "&}", "&(", "={", "=\\", "&\\",
        "&{", "=[", "=\"", "=)", "&)", "=;", "='", "=-", "&-", "=+", "=#", "&#",  "=]"};
    const int i = static_cast<int>(ds);
    return i >= 0 && i < 26 ? QString::fromLatin1(kIdentifiers[i]) : QString();
}

bool TIsbt128::HasCheckCharacter(TIsbt128DataStructure ds) {
    switch (ds) {
    case DS001:
    case DS011:
    case DS012:
    case DS013:
    case DS014:
    case DS015:
    case DS016:
    case DS019:
        return true;
    default:
        return false;
    }
}

QChar TIsbt128::CheckCharacter(const QString& data) {
    static const QString kAlphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ*");
    int s = 0;
    for (QChar ch : data) {
        int value = -1;
        if (IsDigit(ch))
            value = ch.unicode() - '0';
        else if (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'))
            value = ch.unicode() - 'A' + 10;
        if (value < 0)
            continue;
        s = ((s + value) * 2) % 37;
    }
    return kAlphabet[(38 - s) % 37];
}

void TIsbt128::Encode() {
    const QString data = RealEncodingCode;
    const QString text = DataIdentifier(DataStructure) + data;
    QVector<int> values;
    bool complete = true;
    if (CodeSet == c128Auto)
        values = AutoValues(text);
    else
        values = ForcedValues(GetValidCode(text), CodeSet, &complete);
    DrawValues(values, complete);

    if (!HasCheckCharacter(DataStructure) || !AddChecksum) {
        HumanReadableText = data;
        return;
    }
    if (DataStructure == DS001) {
        const QChar check = CheckCharacter(data.left(qMax(0, static_cast<int>(data.size()) - 2)));
        ChecksumCode = QString(check);
        QStringList groups{data.mid(0, 5), data.mid(5, 2), data.mid(7, 6), data.mid(13, 2)};
        groups.removeAll(QString());
        HumanReadableText = groups.join(QLatin1Char(' '));
        if (DisplayChecksum)
            HumanReadableText += QStringLiteral("  ") + check;
        return;
    }
    const QChar check = CheckCharacter(data);
    ChecksumCode = QString(check);
    HumanReadableText = DisplayChecksum ? data + QStringLiteral("  ") + check : data;
}

// HIBC: modulo-43 check characters over the Code 39 character set.
const QString& THibcUtils::Charset() {
    static const QString charset = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");
    return charset;
}

QChar THibcUtils::GetChecksum(const QString& text) {
    int sum = 0;
    for (QChar ch : text) {
        const int position = static_cast<int>(Charset().indexOf(ch));
        if (position > 0)
            sum += position;
    }
    return Charset()[sum % 43];
}

QString THibcUtils::FormatReadableText(const QString& prepared, bool format) {
    QString text = QLatin1Char('*') + prepared + QLatin1Char('*');
    if (format) {
        text.replace(QLatin1Char(' '), QLatin1Char('_'));
        text.replace(QLatin1Char('0'), QChar(0x00D8));
    }
    return text;
}

QString THibcUtils::FormatCode(const QString& code, const QString& prefix) {
    const int open = static_cast<int>(code.indexOf(QLatin1Char('(')));
    const int close = static_cast<int>(code.indexOf(QLatin1Char(')')));
    if (open < 0 || close < 0 || open > close)
        return code;
    const QString part = code.mid(open + 1, close - open - 1);
    return code.left(open) + GetChecksum(prefix + part) + code.mid(close + 1);
}

QString THibcUtils::CleanData(const QString& data) {
    QString result;
    for (QChar ch : data.toUpper())
        if (Charset().contains(ch) || ch == QLatin1Char('#') || ch == QLatin1Char('(') ||
            ch == QLatin1Char(')'))
            result += ch;
    return result;
}

QString THibcUtils::AssembleLic(const QString& data) {
    QString d = data;
    QString primary;
    bool hasPrimary = false;
    const int open = static_cast<int>(d.indexOf(QLatin1Char('(')));
    const int close = static_cast<int>(d.indexOf(QLatin1Char(')')));
    if (open >= 0 && close >= 0) {
        hasPrimary = true;
        primary = close > open ? d.mid(open + 1, close - open - 1) : QString();
        d = d.left(open);
    }

    QString secondary;
    if (d.contains(QLatin1Char('#'))) {
        QString rest = d;
        const int slash = static_cast<int>(d.indexOf(QLatin1Char('/')));
        if (slash >= 0) {
            secondary = d.left(slash + 1);
            rest = d.mid(slash + 1);
        }
        const int hash1 = static_cast<int>(rest.indexOf(QLatin1Char('#')));
        const QString quantity = rest.left(hash1);
        const QString remainder = rest.mid(hash1 + 1);
        const int hash2 = static_cast<int>(remainder.indexOf(QLatin1Char('#')));
        if (hash1 < 0 || hash2 < 0)
            throw BarcodeError(QStringLiteral("Wrong code!"));
        const QString date = remainder.left(hash2);
        const QString lot = remainder.mid(hash2 + 1);
        const bool lotDash = lot.startsWith(QLatin1Char('-'));
        if (quantity != QLatin1String("0")) {
            secondary += QStringLiteral("$$");
            secondary += quantity.size() == 2 ? QLatin1Char('8') : QLatin1Char('9');
            secondary += quantity;
        }
        if (date != QLatin1String("0")) {
            if (quantity == QLatin1String("0") && !lotDash)
                secondary += QStringLiteral("$$");
            secondary += date;
        }
        if (lotDash) {
            if (lot.size() == 2)
                secondary += lot[1];
        } else {
            if (quantity == QLatin1String("0") && date == QLatin1String("0"))
                secondary += QLatin1Char('$');
            secondary += lot;
        }
    } else {
        secondary = d;
    }

    const QString link = hasPrimary ? QString(GetChecksum(QLatin1Char('+') + primary)) : QString();
    const QString joined = QLatin1Char('+') + secondary + link;
    return joined + GetChecksum(joined);
}

THibcLic128::THibcLic128() {
    AddChecksum = false;
}

QString THibcLic128::GetValidCode(const QString& code) {
    return THibcUtils::CleanData(code);
}

void THibcLic128::Encode() {
    AddChecksum = false;
    const QString prepared = THibcUtils::AssembleLic(RealEncodingCode);
    DrawValues(AutoValues(prepared));
    HumanReadableText = THibcUtils::FormatReadableText(prepared, FormatHumanReadableText);
}

THibcPas128::THibcPas128() = default;

QString THibcPas128::GetValidCode(const QString& code) {
    QString result;
    for (QChar ch : code.toUpper())
        if (THibcUtils::Charset().contains(ch) || ch == QLatin1Char('(') || ch == QLatin1Char(')'))
            result += ch;
    return result;
}

void THibcPas128::Encode() {
    const QString prefix = QStringLiteral("+/");
    QString prepared = prefix + THibcUtils::FormatCode(RealEncodingCode, prefix);
    prepared += THibcUtils::GetChecksum(prepared);
    DrawValues(AutoValues(prepared));
    HumanReadableText = THibcUtils::FormatReadableText(prepared, FormatHumanReadableText);
}

} // namespace strellis::barcode
