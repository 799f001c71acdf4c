#include "barcode/symbologies/code39.h"

#include <algorithm>
#include <iterator>

namespace strellis::barcode {

const QString kCode39Charset = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");

namespace {

// Per ASCII code: the nine elements (bar, space, ... bar, exactly three of them wide) and the
// value in the check sum (-1 for characters outside the set; '*' has a pattern only).
struct Code39Tables {
    const char* patterns[128] = {};
    int values[128];
};

const Code39Tables& Tables() {
    static const Code39Tables tables = [] {
        const char* patterns[] = {
            "nnnwwnwnn", "wnnwnnnnw", "nnwwnnnnw", "wnwwnnnnn", "nnnwwnnnw", "wnnwwnnnn",
            "nnwwwnnnn", "nnnwnnwnw", "wnnwnnwnn", "nnwwnnwnn", // 0-9
            "wnnnnwnnw", "nnwnnwnnw", "wnwnnwnnn", "nnnnwwnnw", "wnnnwwnnn", "nnwnwwnnn",
            "nnnnnwwnw", "wnnnnwwnn", "nnwnnwwnn", "nnnnwwwnn", // A-J
            "wnnnnnnww", "nnwnnnnww", "wnwnnnnwn", "nnnnwnnww", "wnnnwnnwn", "nnwnwnnwn",
            "nnnnnnwww", "wnnnnnwwn", "nnwnnnwwn", "nnnnwnwwn",                           // K-T
            "wwnnnnnnw", "nwwnnnnnw", "wwwnnnnnn", "nwnnwnnnw", "wwnnwnnnn", "nwwnwnnnn", // U-Z
            "nwnnnnwnw", "wwnnnnwnn", "nwwnnnwnn", "nwnwnwnnn", "nwnwnnnwn", "nwnnnwnwn",
            "nnnwnwnwn", // - . space $ / + %
        };
        Code39Tables result;
        std::fill(std::begin(result.values), std::end(result.values), -1);
        for (int i = 0; i < kCode39Charset.size(); ++i) {
            const int c = kCode39Charset[i].unicode();
            result.patterns[c] = patterns[i];
            result.values[c] = i;
        }
        result.patterns['*'] = "nwnnwnwnn";
        return result;
    }();
    return tables;
}

const char* PatternText(QChar ch) {
    const char16_t c = ch.unicode();
    return c < 128 ? Tables().patterns[c] : nullptr;
}

// Check-sum value of a character of the Code 39 set, -1 for any other character.
int ValueOf(QChar ch) {
    const char16_t c = ch.unicode();
    return c < 128 ? Tables().values[c] : -1;
}

// Full-ASCII replacement texts for the character codes 0..127.
const QStringList& Code39ExtTable() {
    static const QStringList table = [] {
        QStringList result;
        for (int c = 0; c < 128; ++c) {
            QString form;
            if (c == 0)
                form = QStringLiteral("%U");
            else if (c <= 26)
                form = QStringLiteral("$") + QChar('A' + c - 1);
            else if (c <= 31)
                form = QStringLiteral("%") + QChar('A' + c - 27);
            else if (c == ' ' || c == '-' || c == '.' || (c >= '0' && c <= '9') ||
                     (c >= 'A' && c <= 'Z'))
                form = QChar(c);
            else if (c <= 44)
                form = QStringLiteral("/") + QChar('A' + c - 33);
            else if (c == '/')
                form = QStringLiteral("/O");
            else if (c == ':')
                form = QStringLiteral("/Z");
            else if (c <= 63)
                form = QStringLiteral("%") + QChar('F' + c - 59);
            else if (c == '@')
                form = QStringLiteral("%V");
            else if (c <= 95)
                form = QStringLiteral("%") + QChar('K' + c - 91);
            else if (c == '`')
                form = QStringLiteral("%W");
            else if (c <= 122)
                form = QStringLiteral("+") + QChar('A' + c - 97);
            else
                form = QStringLiteral("%") + QChar('P' + c - 123);
            result.append(form);
        }
        return result;
    }();
    return table;
}

QString ZeroPadded(const QString& digits, int length) {
    if (digits.size() >= length)
        return digits;
    return QString(length - digits.size(), QLatin1Char('0')) + digits;
}

// Modulo-11 postal check: "5" for a remainder 0, "0" for 1, 11 - r otherwise.
QString PostalMod11Char(int sum) {
    const int r = sum % 11;
    if (r == 0)
        return QStringLiteral("5");
    if (r == 1)
        return QStringLiteral("0");
    return QString::number(11 - r);
}

} // namespace

TCode39::TCode39() {
    ValidCharset = kCode39Charset;
    CodeRegex = QStringLiteral("^[\\x01-\\x7f]*$");
}

QString TCode39::PatternOf(QChar ch) {
    const char* pattern = PatternText(ch);
    return pattern ? QString::fromLatin1(pattern) : QString();
}

QString TCode39::ExtendedFormOf(QChar ch) {
    const int c = ch.unicode();
    return c < 128 ? Code39ExtTable()[c] : QString();
}

QString TCode39::CleanCode39(const QString& code) const {
    auto keep = [this](QChar ch) { return Extended ? ch.unicode() < 128 : ValueOf(ch) >= 0; };
    if (!code.isEmpty() && std::all_of(code.begin(), code.end(), keep))
        return code; // valid as it stands: no copy
    QString result;
    for (QChar ch : code)
        if (keep(ch))
            result += ch;
    return result.isEmpty() ? QStringLiteral("0") : result;
}

QString TCode39::GetValidCode(const QString& code) {
    return CleanCode39(code);
}

void TCode39::DrawChar(QChar ch, bool gapAfter) {
    const char* pattern = PatternText(ch);
    if (!pattern)
        throw BarcodeError(QStringLiteral("Character '%1' cannot be drawn in Code 39").arg(ch));
    // Nine elements from a dark bar (FPatternBW), narrow or wide.
    const double wide = BarWidth * BarRatio;
    for (int i = 0; i < 9; ++i)
        AddBar(i % 2 == 0, pattern[i] == 'w' ? wide : BarWidth);
    if (gapAfter)
        AddBar(false, BarWidth);
}

void TCode39::DrawFramed(const QString& text) {
    DrawChar(QLatin1Char('*'));
    for (QChar ch : text)
        DrawChar(ch);
    DrawChar(QLatin1Char('*'), false);
}

QString TCode39::DrawnData() const {
    if (!Extended)
        return RealEncodingCode;
    QString result;
    result.reserve(2 * RealEncodingCode.size());
    for (QChar ch : RealEncodingCode)
        result += ExtendedFormOf(ch);
    return result;
}

QString TCode39::GetChecksum() {
    const QString data = DrawnData();
    if (data.isEmpty())
        throw BarcodeError(QStringLiteral("Checksum error!"));
    int sum = 0;
    for (QChar ch : data) {
        const int value = ValueOf(ch);
        if (value >= 0)
            sum += value;
    }
    return QString(kCode39Charset[sum % 43]);
}

void TCode39::Encode() {
    const QString data = DrawnData();
    ChecksumCode.clear();
    if (AddChecksum) {
        try {
            ChecksumCode = GetChecksum();
        } catch (const BarcodeError&) {
            ChecksumCode.clear();
        }
    }
    // Five dark bars per character, start, stop and check included.
    Bars.BarList.reserve(Bars.BarList.size() + 5 * (data.size() + 3));
    DrawChar(QLatin1Char('*'));
    for (QChar ch : data)
        DrawChar(ch);
    for (QChar ch : ChecksumCode)
        DrawChar(ch);
    DrawChar(QLatin1Char('*'), false);

    HumanReadableText.clear();
    if (DisplayCode) {
        QString text = RealEncodingCode;
        if (AddChecksum && DisplayChecksum)
            text += ChecksumCode;
        HumanReadableText =
            DisplayStartStopChar ? QLatin1Char('*') + text + QLatin1Char('*') : text;
    }
}

// ---- Code 32 ----

TCode32::TCode32() {
    ValidCharset = QStringLiteral("0123456789");
    MinCodeLength = 8;
    Extended = false;
}

QString TCode32::GetValidCode(const QString& code) {
    return TAbstractBarcode::GetValidCode(code);
}

QString TCode32::GetChecksum() {
    if (RealEncodingCode.isEmpty())
        throw BarcodeError(QStringLiteral("Checksum error!"));
    int sum = 0;
    for (int i = 0; i < RealEncodingCode.size(); ++i) {
        const int d = std::max(RealEncodingCode[i].digitValue(), 0);
        if (i % 2 == 0) {
            sum += d;
        } else {
            const int doubled = 2 * d;
            sum += doubled <= 8 ? doubled : doubled - 9;
        }
    }
    return QString::number(sum % 10);
}

void TCode32::Encode() {
    static const QString alphabet = QStringLiteral("0123456789BCDFGHJKLMNPQRSTUVWXYZ");
    ChecksumCode = GetChecksum();
    quint64 value = (RealEncodingCode + ChecksumCode).toULongLong();
    QString symbolChars(6, QLatin1Char('0'));
    for (int i = 5; i >= 0; --i) {
        symbolChars[i] = alphabet[static_cast<int>(value % 32)];
        value /= 32;
    }
    DrawFramed(symbolChars);
    HumanReadableText =
        DisplayCode ? QStringLiteral("A") + RealEncodingCode + ChecksumCode : QString();
}

// ---- Numly Number ----

TNumlyNumber::TNumlyNumber() {
    ValidCharset = QStringLiteral("0123456789");
    MinCodeLength = 19;
    Extended = false;
}

QString TNumlyNumber::GetValidCode(const QString& code) {
    return TAbstractBarcode::GetValidCode(code);
}

void TNumlyNumber::Encode() {
    DrawFramed(RealEncodingCode);
    const QString& d = RealEncodingCode;
    HumanReadableText = DisplayCode ? QStringLiteral("ESN %1-%2-%3-%4")
                                          .arg(d.mid(0, 5), d.mid(5, 6), d.mid(11, 6), d.mid(17, 2))
                                    : QString();
}

// ---- HIBC ----

namespace hibc39 {

QChar CheckCharacter(const QString& text) {
    int sum = 0;
    for (QChar ch : text) {
        const auto value = kCode39Charset.indexOf(ch);
        if (value > 0)
            sum += static_cast<int>(value);
    }
    return kCode39Charset[sum % 43];
}

QString LicAssembly(const QString& data) {
    QString d = data;
    QString primary;
    bool hasPrimary = false;
    const auto open = d.indexOf(QLatin1Char('('));
    const auto close = d.indexOf(QLatin1Char(')'));
    if (open >= 0 && close > open) {
        primary = d.mid(open + 1, close - open - 1);
        hasPrimary = true;
        d = d.left(open);
    }

    QString secondary;
    if (d.contains(QLatin1Char('#'))) {
        QString rest = d;
        const auto slash = d.indexOf(QLatin1Char('/'));
        if (slash >= 0) {
            secondary = d.left(slash + 1);
            rest = d.mid(slash + 1);
        }
        const auto hash1 = rest.indexOf(QLatin1Char('#'));
        const QString quantity = rest.left(hash1);
        const QString remainder = rest.mid(hash1 + 1);
        const auto hash2 = remainder.indexOf(QLatin1Char('#'));
        if (hash2 < 0)
            throw BarcodeError(QStringLiteral("Wrong Code"));
        const QString date = remainder.left(hash2);
        const QString lot = remainder.mid(hash2 + 1);
        const bool lotDash = lot.startsWith(QLatin1Char('-'));
        const QString zero = QStringLiteral("0");

        if (quantity != zero)
            secondary += QStringLiteral("$$") +
                         (quantity.size() == 2 ? QLatin1Char('8') : QLatin1Char('9')) + quantity;
        if (date != zero) {
            if (quantity == zero && !lotDash)
                secondary += QStringLiteral("$$");
            secondary += date;
        }
        if (lotDash) {
            if (lot.size() == 2)
                secondary += lot[1];
        } else {
            if (quantity == zero && date == zero)
                secondary += QLatin1Char('$');
            secondary += lot;
        }
    } else {
        secondary = d;
    }

    QString prepared = QLatin1Char('+') + secondary;
    if (hasPrimary)
        prepared += CheckCharacter(QLatin1Char('+') + primary);
    prepared += CheckCharacter(prepared);
    return prepared;
}

QString PasFormat(const QString& code, const QString& prefix) {
    const auto open = code.indexOf(QLatin1Char('('));
    const auto close = code.indexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        return code;
    const QString part = code.mid(open + 1, close - open - 1);
    return code.left(open) + CheckCharacter(prefix + part) + code.mid(close + 1);
}

QString Readable(const QString& text) {
    QString result = text;
    result.replace(QLatin1Char(' '), QLatin1Char('_'));
    result.replace(QLatin1Char('0'), QChar(0x00D8));
    return result;
}

} // namespace hibc39

void THibcLic39::Encode() {
    // The cleaning used the caller's full-ASCII setting; the symbol itself is plain Code 39
    // carrying its own HIBC check character.
    AddChecksum = false;
    Extended = false;
    const QString prepared = hibc39::LicAssembly(RealEncodingCode);
    DrawFramed(prepared);
    ChecksumCode = prepared.right(1);
    HumanReadableText.clear();
    if (DisplayCode)
        HumanReadableText = HibcFormatHumanReadableText
                                ? QLatin1Char('*') + hibc39::Readable(prepared) + QLatin1Char('*')
                                : RealEncodingCode;
}

void THibcPas39::Encode() {
    AddChecksum = false;
    Extended = false;
    const QString prefix = QStringLiteral("+/");
    QString prepared = prefix + hibc39::PasFormat(RealEncodingCode, prefix);
    prepared += hibc39::CheckCharacter(prepared);
    DrawFramed(prepared);
    ChecksumCode = prepared.right(1);
    HumanReadableText.clear();
    if (DisplayCode)
        HumanReadableText =
            HibcFormatHumanReadableText ? hibc39::Readable(prepared) : RealEncodingCode;
}

// ---- Danish Postal 39 ----

QString TDanishPostal39::GetValidCode(const QString& code) {
    const QString upper = code.toUpper();
    static const QStringList prefixes = {QStringLiteral("CC"), QStringLiteral("CK"),
                                         QStringLiteral("CO"), QStringLiteral("CU")};
    auto digitsOf = [](const QString& text) {
        QString digits;
        for (QChar ch : text)
            if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
                digits += ch;
        return digits;
    };
    if (upper.size() >= 2 && prefixes.contains(upper.left(2)))
        return upper.left(2) + ZeroPadded(digitsOf(upper.mid(2, 8)), 8);
    return ZeroPadded(digitsOf(upper.left(10)), 10);
}

QString TDanishPostal39::GetChecksum() {
    static const int weights[10] = {9, 7, 8, 6, 4, 2, 3, 5, 9, 7};
    if (RealEncodingCode.isEmpty())
        throw BarcodeError(QStringLiteral("Checksum error!"));
    int sum = 0;
    for (int i = 0; i < 10 && i < RealEncodingCode.size(); ++i) {
        const int d = RealEncodingCode[i].digitValue();
        if (d >= 0 && RealEncodingCode[i].unicode() < 128)
            sum += d * weights[i];
    }
    return PostalMod11Char(sum);
}

void TDanishPostal39::Encode() {
    ChecksumCode = GetChecksum();
    const QString text = RealEncodingCode + ChecksumCode + QStringLiteral("DK");
    DrawFramed(text);
    HumanReadableText.clear();
    if (DisplayCode)
        HumanReadableText =
            DisplayStartStopChar ? QLatin1Char('*') + text + QLatin1Char('*') : text;
}

// ---- French Postal 39 AR ----

TFrenchPostal39AR::TFrenchPostal39AR() {
    AddChecksum = false;
}

QString TFrenchPostal39AR::GetValidCode(const QString& code) {
    const QString upper = code.toUpper();
    QString digits;
    if (upper.startsWith(QStringLiteral("RB"))) {
        for (QChar ch : upper.mid(2, 8))
            if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
                digits += ch;
        return QStringLiteral("RB") + ZeroPadded(digits, 8);
    }
    for (QChar ch : upper)
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9') && digits.size() < 8)
            digits += ch;
    return QStringLiteral("RA") + ZeroPadded(digits, 8);
}

QString TFrenchPostal39AR::GetChecksum() {
    static const int weights[8] = {3, 5, 7, 9, 8, 6, 2, 4};
    if (RealEncodingCode.isEmpty())
        throw BarcodeError(QStringLiteral("Checksum error!"));
    int sum = 0;
    for (int i = 2; i < 10 && i < RealEncodingCode.size(); ++i) {
        const int d = RealEncodingCode[i].digitValue();
        if (d >= 0 && RealEncodingCode[i].unicode() < 128)
            sum += d * weights[i - 2];
    }
    return PostalMod11Char(sum);
}

void TFrenchPostal39AR::Encode() {
    ChecksumCode = GetChecksum();
    const QString text = RealEncodingCode + ChecksumCode + QStringLiteral("FR");
    DrawFramed(text);
    HumanReadableText.clear();
    if (DisplayCode)
        HumanReadableText =
            DisplayStartStopChar ? QLatin1Char('*') + text + QLatin1Char('*') : text;
}

} // namespace strellis::barcode
