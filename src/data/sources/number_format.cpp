/*
 * Turns spreadsheet numbers into the text their number format codes show. FormatNumber splits a
 * code into ';' sections, picks one by the value's sign, and Tokenize turns it into literal texts
 * and placeholder runs. SectionIsDate then sends it to FormatDate, which reads the value as a day
 * serial, or to FormatNumeric. The numeric paths and FormatGeneral round a Decimal of at most 15
 * significant digits with FixedDigits, so 0.30000000000000004 shows as 0.3.
 */
#include "data/sources/number_format.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <QVector>

#include <cmath>

namespace strellis::data {

namespace {

// value = 0.digits x 10^exp, with at most 15 significant digits (as spreadsheets keep them).
struct Decimal {
    QString digits; // no leading or trailing zeros; empty for zero
    int exp = 0;
};

// Digits are read from the 15-digit scientific text of |value|, so the sign is dropped and callers
// add it. Example: 123.45 prints as 1.23450000000000e+02, which gives exp 2 + 1 = 3 and digits
// "12345" once trailing zeros go, that is 0.12345 × 10^3. Zero, infinity and NaN give empty
// digits.
Decimal ToDecimal(double value) {
    Decimal d;
    value = std::fabs(value);
    if (value == 0 || !std::isfinite(value))
        return d;
    const QString e = QString::number(value, 'e', 14); // d.dddddddddddddde+XX
    const qsizetype ePos = e.indexOf(QLatin1Char('e'));
    d.digits = e.left(1) + e.mid(2, ePos - 2);
    d.exp = e.mid(ePos + 1).toInt() + 1;
    while (d.digits.endsWith(QLatin1Char('0')))
        d.digits.chop(1);
    return d;
}

// Integer and fraction digits of `d` rounded half up to `decimals` places.
void FixedDigits(const Decimal& d, int decimals, QString& intDigits, QString& fracDigits) {
    // s holds the digits with the point after index `point`. For exp ≤ 0, zeros go in front:
    // 0.0045 is digits "45" and exp -2, so s is "0045" with point 0.
    QString s;
    int point;
    if (d.exp <= 0) {
        s = QString(-d.exp, QLatin1Char('0')) + d.digits;
        point = 0;
    } else {
        s = d.digits;
        point = d.exp;
        if (s.size() < point)
            s = s.leftJustified(point, QLatin1Char('0'));
    }
    const int keep = point + decimals;
    if (s.size() > keep) {
        // Rounding looks only at the first dropped digit and carries leftwards. Example: 123.45 to
        // 1 place has point 3 and keep 4. s[4] is '5', so "1234" becomes "1235", giving "123" and
        // "5".
        const bool up = s[keep] >= QLatin1Char('5');
        s.truncate(keep);
        if (up) {
            int i = keep - 1;
            for (; i >= 0; --i) {
                if (s[i] == QLatin1Char('9')) {
                    s[i] = QLatin1Char('0');
                } else {
                    s[i] = QChar(s[i].unicode() + 1);
                    break;
                }
            }
            // A carry out of every digit, as 9.96 to one place ("99" becomes "00"), adds a leading
            // 1 and moves the point, giving "10" and "0".
            if (i < 0) {
                s.prepend(QLatin1Char('1'));
                ++point;
            }
        }
    }
    // The fraction always gets exactly `decimals` digits. Leading integer zeros are removed, so a
    // value below 1 gives empty intDigits and callers supply any '0'.
    s = s.leftJustified(point + decimals, QLatin1Char('0'));
    intDigits = s.left(point);
    while (intDigits.startsWith(QLatin1Char('0')))
        intDigits.remove(0, 1);
    fracDigits = s.mid(point);
}

// Puts a comma before each group of three digits counted from the right, so "1234567" becomes
// "1,234,567".
QString Group(const QString& digits) {
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

// Sections of a format code split at ';' outside quotes, escapes and brackets.
QStringList Sections(const QString& code) {
    // Quote and bracket characters stay in the text for Tokenize. A backslash outside quotes also
    // copies the next character, so "\;" never splits. The result always holds at least one
    // section, empty for an empty code.
    QStringList sections;
    QString current;
    bool quoted = false;
    bool bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == QLatin1Char('\\') && !quoted && i + 1 < code.size()) {
            current += c;
            current += code[++i];
            continue;
        }
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('['))
            bracket = true;
        else if (!quoted && c == QLatin1Char(']'))
            bracket = false;
        if (c == QLatin1Char(';') && !quoted && !bracket) {
            sections.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    sections.append(current);
    return sections;
}

// One piece of a format section: a literal text or a placeholder run.
struct Token {
    enum Kind { Literal, Placeholder } kind;
    QString text;
};

// Literal texts resolved (quotes, escapes, currency brackets, spacing, fill), the other
// characters kept as placeholders; colours and conditions dropped.
QVector<Token> Tokenize(const QString& section) {
    QVector<Token> tokens;
    auto literal = [&tokens](const QString& text) {
        if (!tokens.isEmpty() && tokens.last().kind == Token::Literal)
            tokens.last().text += text;
        else
            tokens.append({Token::Literal, text});
    };
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('"')) {
            const qsizetype end = section.indexOf(QLatin1Char('"'), i + 1);
            literal(section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1));
            i = end < 0 ? section.size() : end;
        } else if (c == QLatin1Char('\\') && i + 1 < section.size()) {
            literal(section.mid(++i, 1));
        } else if (c == QLatin1Char('_') && i + 1 < section.size()) {
            literal(QStringLiteral(" "));
            ++i;
        } else if (c == QLatin1Char('*') && i + 1 < section.size()) {
            ++i; // fill character: no width to fill here
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = section.indexOf(QLatin1Char(']'), i + 1);
            const QString inner = section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1);
            if (inner.startsWith(QLatin1Char('$')))
                literal(inner.mid(1).section(QLatin1Char('-'), 0, 0));
            else if (QStringLiteral("hms").contains(inner.left(1), Qt::CaseInsensitive))
                tokens.append({Token::Placeholder, QLatin1Char('[') + inner + QLatin1Char(']')});
            i = end < 0 ? section.size() : end;
        } else if (section.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0 ||
                   section.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0 ||
                   ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < section.size() &&
                    (section[i + 1] == QLatin1Char('+') || section[i + 1] == QLatin1Char('-')))) {
            const qsizetype length =
                section.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0 ? 5
                : section[i + 1] == QLatin1Char('/')                                        ? 3
                                                                                            : 2;
            if (!tokens.isEmpty() && tokens.last().kind == Token::Placeholder)
                tokens.last().text += section.mid(i, length);
            else
                tokens.append({Token::Placeholder, section.mid(i, length)});
            i += length - 1;
        } else if (QStringLiteral("$-+/():!^&'~{}<>= ").contains(c)) {
            literal(QString(c));
        } else {
            if (!tokens.isEmpty() && tokens.last().kind == Token::Placeholder)
                tokens.last().text += c;
            else
                tokens.append({Token::Placeholder, QString(c)});
        }
    }
    return tokens;
}

// A section is a date when any placeholder run holds y, m, d, h or s in either case (which
// includes "[h]") or holds AM/PM. Quoted text is literal and never counts.
bool SectionIsDate(const QVector<Token>& tokens) {
    for (const Token& t : tokens) {
        if (t.kind != Token::Placeholder)
            continue;
        for (QChar c : t.text) {
            const QChar l = c.toLower();
            if (l == QLatin1Char('y') || l == QLatin1Char('m') || l == QLatin1Char('d') ||
                l == QLatin1Char('h') || l == QLatin1Char('s'))
                return true;
        }
        if (t.text.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

const char* const kMonths[] = {"January",   "February", "March",    "April",
                               "May",       "June",     "July",     "August",
                               "September", "October",  "November", "December"};
const char* const kDays[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                             "Friday", "Saturday", "Sunday"};

QString FormatDate(double value, const QVector<Token>& tokens, bool date1904) {
    // Split the placeholder runs into single codes: yyyy, mm, d, h, ss, AM/PM, .0 ...
    struct Code {
        QString text; // lower-cased code, or the literal
        bool literal;
    };
    QVector<Code> codes;
    bool twelveHour = false;
    int fractionDigits = 0;
    for (const Token& t : tokens) {
        if (t.kind == Token::Literal) {
            codes.append({t.text, true});
            continue;
        }
        const QString& s = t.text;
        for (qsizetype i = 0; i < s.size();) {
            if (s.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
                codes.append({QStringLiteral("am/pm"), false});
                twelveHour = true;
                i += 5;
                continue;
            }
            if (s.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
                codes.append({QStringLiteral("a/p"), false});
                twelveHour = true;
                i += 3;
                continue;
            }
            if (s[i] == QLatin1Char('[')) {
                const qsizetype end = s.indexOf(QLatin1Char(']'), i);
                codes.append({s.mid(i, end - i + 1).toLower(), false});
                i = end + 1;
                continue;
            }
            const QChar c = s[i].toLower();
            if (c == QLatin1Char('.') && i + 1 < s.size() && s[i + 1] == QLatin1Char('0')) {
                qsizetype j = i + 1;
                while (j < s.size() && s[j] == QLatin1Char('0'))
                    ++j;
                fractionDigits = std::min<int>(3, static_cast<int>(j - i - 1));
                codes.append({s.mid(i, j - i), false});
                i = j;
                continue;
            }
            // A run of one repeated letter is one lower-cased code, so "yyyy" and "MM" are codes
            // of length 4 and 2.
            if (QStringLiteral("ymdhse").contains(c)) {
                qsizetype j = i;
                while (j < s.size() && s[j].toLower() == c)
                    ++j;
                codes.append({s.mid(i, j - i).toLower(), false});
                i = j;
                continue;
            }
            codes.append({QString(s[i]), true});
            ++i;
        }
    }
    // "m" next to hours or seconds means minutes.
    QVector<bool> minutes(codes.size(), false);
    // An "m" or "mm" means minutes when the nearest non-literal code before it is an hour or,
    // failing that, the nearest one after it is seconds. So "h:mm" and "mm:ss" give minutes, while
    // "m/d/yyyy" gives a month. Longer m codes are always months.
    for (int i = 0; i < codes.size(); ++i) {
        if (codes[i].literal || !codes[i].text.startsWith(QLatin1Char('m')) ||
            codes[i].text.size() > 2)
            continue;
        for (int j = i - 1; j >= 0; --j) {
            if (codes[j].literal)
                continue;
            minutes[i] = codes[j].text.startsWith(QLatin1Char('h')) ||
                         codes[j].text.startsWith(QLatin1String("[h"));
            break;
        }
        for (int j = i + 1; j < codes.size() && !minutes[i]; ++j) {
            if (codes[j].literal)
                continue;
            minutes[i] = codes[j].text.startsWith(QLatin1Char('s'));
            break;
        }
    }

    // Time is counted in units of 1/10^fractionDigits second, so it rounds at the shown precision.
    // Example: 0.75 gives round(0.75 × 86400) = 64800 seconds, which "h:mm AM/PM" shows as "6:00
    // PM". A fraction that rounds up to a whole day carries into the next day at 0:00.
    const double scale = 86400.0 * std::pow(10.0, fractionDigits);
    const double whole = std::floor(value);
    qint64 units = std::llround((value - whole) * scale);
    qint64 days = static_cast<qint64>(whole);
    if (units >= static_cast<qint64>(scale)) {
        units -= static_cast<qint64>(scale);
        ++days;
    }
    const qint64 unitsPerSecond = static_cast<qint64>(std::pow(10.0, fractionDigits));
    const qint64 secondsOfDay = units / unitsPerSecond;
    const qint64 fraction = units % unitsPerSecond;
    QDate date;
    // Without 1904 dates, serial 1 is 1 January 1900. From 61 on, the base is a day earlier, so
    // serial 59 is 28 February, and both 60 and 61 land on 1 March 1900.
    if (date1904)
        date = QDate(1904, 1, 1).addDays(days);
    else if (days < 61)
        date = QDate(1899, 12, 31).addDays(days); // before the phantom 29 February 1900
    else
        date = QDate(1899, 12, 30).addDays(days);
    const int hour = static_cast<int>(secondsOfDay / 3600);
    const int minute = static_cast<int>(secondsOfDay / 60 % 60);
    const int second = static_cast<int>(secondsOfDay % 60);
    const double totalHours = std::floor((days * 86400.0 + secondsOfDay) / 3600.0);

    QString out;
    auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    for (int i = 0; i < codes.size(); ++i) {
        const QString& c = codes[i].text;
        if (codes[i].literal) {
            out += c;
        } else if (c.startsWith(QLatin1Char('y')) || c.startsWith(QLatin1Char('e'))) {
            // "y" and "yy" give the last two digits of the year. Longer y runs and any e run give
            // the full year.
            out += c.size() <= 2 && c.startsWith(QLatin1Char('y')) ? two(date.year() % 100)
                                                                   : QString::number(date.year());
        } else if (c.startsWith(QLatin1Char('m')) && minutes[i]) {
            out += c.size() == 1 ? QString::number(minute) : two(minute);
        } else if (c.startsWith(QLatin1Char('m'))) {
            const QString name = QString::fromLatin1(kMonths[date.month() - 1]);
            // "m" and "mm" give the number, "mmm" the short name, "mmmmm" the initial, and other
            // lengths the full name.
            out += c.size() == 1   ? QString::number(date.month())
                   : c.size() == 2 ? two(date.month())
                   : c.size() == 3 ? name.left(3)
                   : c.size() == 5 ? name.left(1)
                                   : name;
        } else if (c.startsWith(QLatin1Char('d'))) {
            const QString name = QString::fromLatin1(kDays[date.dayOfWeek() - 1]);
            out += c.size() == 1   ? QString::number(date.day())
                   : c.size() == 2 ? two(date.day())
                   : c.size() == 3 ? name.left(3)
                                   : name;
        } else if (c.startsWith(QLatin1Char('h'))) {
            int h = hour;
            // With AM/PM or A/P in the section, hour 0 shows as 12 and hour 13 as 1.
            if (twelveHour) {
                h = hour % 12;
                if (h == 0)
                    h = 12;
            }
            out += c.size() == 1 ? QString::number(h) : two(h);
        } else if (c.startsWith(QLatin1Char('s'))) {
            out += c.size() == 1 ? QString::number(second) : two(second);
        } else if (c.startsWith(QLatin1String("[h"))) {
            // Elapsed codes count whole hours, minutes or seconds since serial 0 without wrapping
            // at a day, so 1.5 days shows 36 under "[h]".
            out += QString::number(static_cast<qint64>(totalHours));
        } else if (c.startsWith(QLatin1String("[m"))) {
            out += QString::number(static_cast<qint64>(days * 1440 + secondsOfDay / 60));
        } else if (c.startsWith(QLatin1String("[s"))) {
            out += QString::number(static_cast<qint64>(days * 86400 + secondsOfDay));
        } else if (c == QLatin1String("am/pm")) {
            out += hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
        } else if (c == QLatin1String("a/p")) {
            out += hour < 12 ? QStringLiteral("A") : QStringLiteral("P");
        } else if (c.startsWith(QLatin1Char('.'))) {
            out += QLatin1Char('.') +
                   QStringLiteral("%1").arg(fraction, fractionDigits, 10, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out;
}

// Only digit placeholders, '.', ',' and an exponent mark with its sign form the pattern. '%' and
// any other character join the prefix or the suffix, depending on their position. showMinus is
// false under the negative section, which supplies its own sign marks, so the magnitude is used.
QString FormatNumeric(double value, const QVector<Token>& tokens, bool showMinus) {
    // The number pattern is the placeholder runs; literals before the first digit placeholder
    // are the prefix, the rest the suffix.
    QString pattern;
    QString prefix, suffix;
    bool seenDigits = false;
    for (const Token& t : tokens) {
        if (t.kind == Token::Literal) {
            (seenDigits ? suffix : prefix) += t.text;
            continue;
        }
        for (QChar c : t.text) {
            if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('?') ||
                c == QLatin1Char('.') || c == QLatin1Char(',') || c == QLatin1Char('E') ||
                c == QLatin1Char('e') ||
                ((c == QLatin1Char('+') || c == QLatin1Char('-')) &&
                 pattern.endsWith(QLatin1Char('E'), Qt::CaseInsensitive))) {
                pattern += c;
                seenDigits = true;
            } else if (c == QLatin1Char('%')) {
                (seenDigits ? suffix : prefix) += c;
            } else if (c == QLatin1Char('@') || c.toLower() == QLatin1Char('g')) {
                return FormatGeneral(showMinus ? value : std::fabs(value));
            } else {
                (seenDigits ? suffix : prefix) += c;
            }
        }
    }
    if (!seenDigits) // a section of text only shows that text
        return prefix + suffix;
    if (suffix.contains(QLatin1Char('/'))) // fractions are shown as decimals
        return prefix + FormatGeneral(showMinus ? value : std::fabs(value)) + suffix;
    double v = std::fabs(value);
    const int percents =
        static_cast<int>(prefix.count(QLatin1Char('%')) + suffix.count(QLatin1Char('%')));
    for (int i = 0; i < percents; ++i)
        v *= 100;
    const QString sign = showMinus && value < 0 ? QStringLiteral("-") : QString();

    const qsizetype ePos = pattern.indexOf(QLatin1Char('E'), 0, Qt::CaseInsensitive);
    QString mantissa = ePos >= 0 ? pattern.left(ePos) : pattern;
    // Commas right after the last integer placeholder divide by a thousand each.
    const qsizetype point = mantissa.indexOf(QLatin1Char('.'));
    QString intPattern = point >= 0 ? mantissa.left(point) : mantissa;
    const QString fracPattern =
        point >= 0 ? mantissa.mid(point + 1).remove(QLatin1Char(',')) : QString();
    // Example: "#,##0," with 1234567 divides the value to 1234.567 and rounds it to "1235".
    // Because a comma remains, it is grouped as "1,235".
    while (intPattern.endsWith(QLatin1Char(','))) {
        intPattern.chop(1);
        v /= 1000;
    }
    const bool grouping = intPattern.contains(QLatin1Char(','));
    intPattern.remove(QLatin1Char(','));
    // The '0's of the integer pattern force leading zeros. The fraction gets one place per
    // placeholder, but only its '0's must show: "0.0#" gives 2.5 and 2.56.
    const int minInt = static_cast<int>(intPattern.count(QLatin1Char('0')));
    const int decimals = static_cast<int>(fracPattern.size());
    const int minDecimals = static_cast<int>(fracPattern.count(QLatin1Char('0')));

    Decimal d = ToDecimal(v);
    QString exponentText;
    if (ePos >= 0) {
        const QString ePattern = pattern.mid(ePos + 1);
        const bool plus = ePattern.startsWith(QLatin1Char('+'));
        const int minExp = static_cast<int>(ePattern.count(QLatin1Char('0')));
        // The exponent leaves intDigits digits before the point. For example, "0.00E+00" with
        // 12345 (exp 5) takes exponent 4 and gives "1.23E+04".
        const int intDigits = std::max(1, static_cast<int>(intPattern.size()));
        int exponent = d.digits.isEmpty() ? 0 : d.exp - intDigits;
        // Example: "##0.0E+0" with 12345 takes floor(4 / 3) × 3 = 3 and shows "12.3E+3".
        if (intDigits > 1 && !d.digits.isEmpty()) {
            // Engineering style "##0.0E+0": exponent a multiple of the integer width.
            exponent = static_cast<int>(std::floor((d.exp - 1) / double(intDigits))) * intDigits;
        }
        d.exp -= exponent;
        QString i, f;
        FixedDigits(d, decimals, i, f);
        // Example: 9.99 under "0.0E+0" first rounds to "10.0", so the point moves one place and
        // the exponent grows, giving "1.0E+1".
        if (i.size() > std::max(1, intDigits) && intDigits == 1) { // rounding gave 10.0
            d.exp -= 1;
            exponent += 1;
            FixedDigits(d, decimals, i, f);
        }
        QString expDigits = QString::number(std::abs(exponent));
        expDigits = expDigits.rightJustified(minExp, QLatin1Char('0'));
        // The exponent keeps the case of the code's E, shows '+' only for an E+ code, and pads its
        // digits to the count of '0's after the E.
        exponentText = pattern.mid(ePos, 1) +
                       (exponent < 0 ? QStringLiteral("-")
                        : plus       ? QStringLiteral("+")
                                     : QString()) +
                       expDigits;
        if (i.isEmpty() && minInt > 0)
            i = QStringLiteral("0");
        while (f.size() > minDecimals && f.endsWith(QLatin1Char('0')))
            f.chop(1);
        return sign + prefix + i + (point >= 0 ? QStringLiteral(".") + f : QString()) +
               exponentText + suffix;
    }
    QString i, f;
    FixedDigits(d, decimals, i, f);
    i = i.rightJustified(minInt, QLatin1Char('0'));
    while (f.size() > minDecimals && f.endsWith(QLatin1Char('0')))
        f.chop(1);
    if (grouping)
        i = Group(i);
    // A result that shows only zeros gets no minus sign, so -0.001 under "0.00" gives "0.00".
    bool zero = true;
    for (QChar c : i + f)
        zero = zero && (c == QLatin1Char('0') || c == QLatin1Char(','));
    return (zero ? QString() : sign) + prefix + i +
           (point >= 0 ? QStringLiteral(".") + f : QString()) + suffix;
}

} // namespace

QString BuiltinNumberFormat(int id) {
    static const QHash<int, QString> formats = {
        {0, QStringLiteral("General")},
        {1, QStringLiteral("0")},
        {2, QStringLiteral("0.00")},
        {3, QStringLiteral("#,##0")},
        {4, QStringLiteral("#,##0.00")},
        {9, QStringLiteral("0%")},
        {10, QStringLiteral("0.00%")},
        {11, QStringLiteral("0.00E+00")},
        {12, QStringLiteral("# ?/?")},
        {13, QStringLiteral("# ?\?/??")},
        {14, QStringLiteral("m/d/yyyy")},
        {15, QStringLiteral("d-mmm-yy")},
        {16, QStringLiteral("d-mmm")},
        {17, QStringLiteral("mmm-yy")},
        {18, QStringLiteral("h:mm AM/PM")},
        {19, QStringLiteral("h:mm:ss AM/PM")},
        {20, QStringLiteral("h:mm")},
        {21, QStringLiteral("h:mm:ss")},
        {22, QStringLiteral("m/d/yyyy h:mm")},
        {37, QStringLiteral("#,##0 ;(#,##0)")},
        {38, QStringLiteral("#,##0 ;(#,##0)")},
        {39, QStringLiteral("#,##0.00;(#,##0.00)")},
        {40, QStringLiteral("#,##0.00;(#,##0.00)")},
        {45, QStringLiteral("mm:ss")},
        {46, QStringLiteral("[h]:mm:ss")},
        {47, QStringLiteral("mmss.0")},
        {48, QStringLiteral("##0.0E+0")},
        {49, QStringLiteral("@")},
    };
    return formats.value(id);
}

QString FormatGeneral(double value) {
    if (!std::isfinite(value))
        return QStringLiteral("#NUM!");
    // Whole numbers (counts, codes, EANs) are exact below 10^15: no decimal round trip.
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    const Decimal d = ToDecimal(value);
    if (d.digits.isEmpty())
        return QStringLiteral("0");
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    // Beyond these exponents the value is shown in scientific form: 1.5e20 (digits "15", exp 21)
    // gives "1.5E+20", and 1e-10 gives "1E-10".
    if (d.exp > 15 || d.exp < -8) {
        QString mantissa = d.digits.left(1);
        if (d.digits.size() > 1)
            mantissa += QLatin1Char('.') + d.digits.mid(1);
        const int exponent = d.exp - 1;
        return sign + mantissa + (exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+")) +
               QStringLiteral("%1").arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
    }
    QString i, f;
    // Every kept significant digit is shown. Example: 0.1 + 0.2 has digits "3" and exp 0, so one
    // place is asked for and the result is "0.3".
    FixedDigits(d, std::max(0, static_cast<int>(d.digits.size()) - d.exp), i, f);
    while (f.endsWith(QLatin1Char('0')))
        f.chop(1);
    return sign + (i.isEmpty() ? QStringLiteral("0") : i) +
           (f.isEmpty() ? QString() : QLatin1Char('.') + f);
}

bool IsDateFormat(const QString& formatCode) {
    if (formatCode.trimmed().compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return false;
    return SectionIsDate(Tokenize(Sections(formatCode).value(0)));
}

QString FormatNumber(double value, const QString& formatCode, bool date1904) {
    if (!std::isfinite(value))
        return QStringLiteral("#NUM!");
    const QStringList sections = Sections(formatCode);
    QString section = sections.value(0);
    bool showMinus = true;
    // A negative value takes the second section when it has text, so "#,##0.00;(#,##0.00)" shows
    // -5 as "(5.00)". A zero takes the third section whenever there is one, and an empty one gives
    // "0". A fourth section is never chosen.
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty()) {
        section = sections[1];
        showMinus = false;
    } else if (value == 0 && sections.size() >= 3) {
        section = sections[2];
    }
    if (section.trimmed().isEmpty() ||
        section.trimmed().compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return FormatGeneral(value);
    const QVector<Token> tokens = Tokenize(section);
    if (SectionIsDate(tokens)) {
        if (value < 0 || value > 2958465.0) // outside the years 1900 to 9999
            return FormatGeneral(value);
        return FormatDate(value, tokens, date1904);
    }
    return FormatNumeric(value, tokens, showMinus);
}

} // namespace strellis::data
