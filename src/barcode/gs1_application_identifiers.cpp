#include "barcode/gs1_application_identifiers.h"

#include "barcode/abstract_barcode.h"

#include <QFile>
#include <QHash>
#include <QStringList>

#include <algorithm>

namespace strellis::barcode::gs1 {

namespace {

const char* const kTablePath = ":/gs1/application-identifiers.txt";

bool IsDigit(QChar ch) {
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}
bool IsUpper(QChar ch) {
    return ch >= QLatin1Char('A') && ch <= QLatin1Char('Z');
}
bool IsLower(QChar ch) {
    return ch >= QLatin1Char('a') && ch <= QLatin1Char('z');
}

bool InSet82(QChar ch) {
    static const QString kPunctuation = QStringLiteral("!\"%&'()*+,-./:;<=>?_");
    return IsDigit(ch) || IsUpper(ch) || IsLower(ch) || kPunctuation.contains(ch);
}
bool InSet39(QChar ch) {
    return IsDigit(ch) || IsUpper(ch) || ch == QLatin1Char('#') || ch == QLatin1Char('-') ||
           ch == QLatin1Char('/');
}
bool InSet64(QChar ch) {
    return IsDigit(ch) || IsUpper(ch) || IsLower(ch) || ch == QLatin1Char('-') ||
           ch == QLatin1Char('_');
}

// One FORMAT part such as "N6:date0", "X..20" or "[N..12]"; false when it is not one.
bool ParsePart(QString text, Part& part) {
    part = Part();
    if (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']'))) {
        part.optional = true;
        text = text.mid(1, text.size() - 2);
    }
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        const QString check = text.mid(colon + 1);
        text.truncate(colon);
        if (check == QLatin1String("check"))
            part.check = Part::CheckDigit;
        else if (check == QLatin1String("date"))
            part.check = Part::Date;
        else if (check == QLatin1String("date0"))
            part.check = Part::DateOrMonth;
        else if (check == QLatin1String("datehour"))
            part.check = Part::DateHour;
        else if (check == QLatin1String("time"))
            part.check = Part::Time;
        else
            return false;
    }
    if (text.isEmpty())
        return false;
    switch (text[0].unicode()) {
    case 'N':
        part.set = Part::Numeric;
        break;
    case 'X':
        part.set = Part::Set82;
        break;
    case 'Y':
        part.set = Part::Set39;
        break;
    case 'Z':
        part.set = Part::Set64;
        break;
    default:
        return false;
    }
    bool ok = false;
    if (text.mid(1, 2) == QLatin1String("..")) {
        part.maxLength = text.mid(3).toInt(&ok);
        part.minLength = 1;
    } else {
        part.maxLength = part.minLength = text.mid(1).toInt(&ok);
    }
    return ok && part.maxLength > 0;
}

struct Table {
    std::vector<ApplicationIdentifier> entries;
    QHash<QString, int> byDigits;
};

Table Load() {
    Table table;
    QFile file(QString::fromLatin1(kTablePath));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return table;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        const QStringList columns = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (columns.size() < 3)
            continue;
        ApplicationIdentifier entry;
        entry.predefinedLength = columns[1] == QLatin1String("none");
        bool valid = true;
        for (const QString& text : columns[2].split(QLatin1Char('+'))) {
            Part part;
            valid = valid && ParsePart(text, part);
            entry.parts.push_back(part);
            entry.minLength += part.optional ? 0 : part.minLength;
            entry.maxLength += part.maxLength;
        }
        if (!valid)
            continue;
        entry.title = columns.mid(3).join(QLatin1Char(' '));
        // "3100-3105": every AI of the range, all of one length.
        const QStringList range = columns[0].split(QLatin1Char('-'));
        const QString& first = range.first();
        const QString& last = range.last();
        if (range.size() > 2 || first.size() != last.size() || first.size() < 2 || first.size() > 4)
            continue;
        bool okFirst = false;
        bool okLast = false;
        const int from = first.toInt(&okFirst);
        const int to = last.toInt(&okLast);
        if (!okFirst || !okLast || to < from)
            continue;
        for (int id = from; id <= to; ++id) {
            entry.ai =
                QStringLiteral("%1").arg(id, static_cast<int>(first.size()), 10, QLatin1Char('0'));
            table.byDigits.insert(entry.ai, static_cast<int>(table.entries.size()));
            table.entries.push_back(entry);
        }
    }
    return table;
}

const Table& TheTable() {
    static const Table table = Load();
    return table;
}

QString Quoted(QStringView text) {
    return QLatin1Char('"') + text.toString() + QLatin1Char('"');
}

// What the value's length may be, in words: "14", "6 or 10", "1 to 20".
QString LengthsAllowed(const ApplicationIdentifier& ai) {
    const bool allFixed = std::all_of(ai.parts.begin(), ai.parts.end(),
                                      [](const Part& p) { return p.minLength == p.maxLength; });
    if (ai.FixedLength())
        return QString::number(ai.minLength);
    if (!allFixed)
        return QStringLiteral("%1 to %2").arg(ai.minLength).arg(ai.maxLength);
    QStringList totals;
    int total = 0;
    for (const Part& part : ai.parts) {
        if (part.optional)
            totals << QString::number(total);
        total += part.minLength;
    }
    totals << QString::number(total);
    totals.removeDuplicates();
    const QString last = totals.takeLast();
    return totals.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// Whether the value's length fits the parts: fixed parts in full, the optional ones whole or
// left out, a part of variable length (always the last) from 1 to its maximum.
bool LengthFits(const ApplicationIdentifier& ai, qsizetype length) {
    qsizetype pos = 0;
    for (const Part& part : ai.parts) {
        const qsizetype rest = length - pos;
        if (part.optional && rest == 0)
            return true;
        if (part.minLength == part.maxLength) {
            if (rest < part.minLength)
                return false;
            pos += part.minLength;
        } else {
            if (rest < part.minLength || rest > part.maxLength)
                return false;
            pos = length;
        }
    }
    return pos == length;
}

bool ValidDate(QStringView digits, bool dayMayBeZero) {
    const int year = digits.mid(0, 2).toInt();
    const int month = digits.mid(2, 2).toInt();
    const int day = digits.mid(4, 2).toInt();
    if (month < 1 || month > 12)
        return false;
    if (day == 0)
        return dayMayBeZero;
    static const int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && day == 29)
        return year % 4 == 0; // a two-digit year: every fourth one is a leap year
    return day <= kDays[month - 1];
}

bool ValidTime(QStringView digits) {
    return digits.mid(0, 2).toInt() <= 23 && digits.mid(2, 2).toInt() <= 59;
}

// The problem of one part of a data field; `digitsFirst` is how many digits the field starts
// with when it also has other characters (0 when it is all digits).
QString PartProblem(const ApplicationIdentifier& ai, const Part& part, QStringView text,
                    int digitsFirst) {
    const QString name = QStringLiteral("AI (%1)").arg(ai.ai);
    for (QChar ch : text) {
        switch (part.set) {
        case Part::Numeric:
            if (!IsDigit(ch) && digitsFirst > 0)
                return QStringLiteral("%1 starts with %2 digits; %3 is not a digit")
                    .arg(name)
                    .arg(digitsFirst)
                    .arg(Shown(ch));
            if (!IsDigit(ch))
                return QStringLiteral("%1 takes digits only; %2 is not a digit")
                    .arg(name, Shown(ch));
            break;
        case Part::Set82:
            if (!InSet82(ch))
                return QStringLiteral("%1 may hold only the GS1 character set; %2 is not in it")
                    .arg(name, Shown(ch));
            break;
        case Part::Set39:
            if (!InSet39(ch))
                return QStringLiteral("%1 takes only digits, capital letters, \"#\", \"-\" and "
                                      "\"/\"; %2 is not one of them")
                    .arg(name, Shown(ch));
            break;
        case Part::Set64:
            if (!InSet64(ch) && ch != QLatin1Char('='))
                return QStringLiteral("%1 takes only letters, digits, \"-\" and \"_\" (and \"=\" "
                                      "at the end); %2 is not one of them")
                    .arg(name, Shown(ch));
            break;
        }
    }
    if (part.set == Part::Set64) {
        const qsizetype padding = text.indexOf(QLatin1Char('='));
        if (padding >= 0 && text.mid(padding).count(QLatin1Char('=')) != text.size() - padding)
            return QStringLiteral("%1 takes \"=\" only at the end").arg(name);
    }
    switch (part.check) {
    case Part::NoCheck:
        break;
    case Part::CheckDigit: {
        const int expected = CheckDigitGS1Mod10(text.first(text.size() - 1).toString());
        const int given = text.last().unicode() - '0';
        if (expected != given)
            return QStringLiteral("the check digit of %1 should be %2, not %3")
                .arg(name)
                .arg(expected)
                .arg(given);
        break;
    }
    case Part::Date:
    case Part::DateOrMonth:
        if (!ValidDate(text, part.check == Part::DateOrMonth))
            return QStringLiteral("%1 needs a date YYMMDD; %2 is not a date")
                .arg(name, text.toString());
        break;
    case Part::DateHour:
        if (!ValidDate(text.first(6), false) || text.mid(6, 2).toInt() > 23)
            return QStringLiteral("%1 needs a date and hour YYMMDDHH; %2 is not one")
                .arg(name, text.toString());
        break;
    case Part::Time:
        if (!ValidTime(text))
            return QStringLiteral("%1 needs a time of day HHMM; %2 is not one")
                .arg(name, text.toString());
        break;
    }
    return QString();
}

} // namespace

const ApplicationIdentifier* Find(QStringView digits) {
    const Table& table = TheTable();
    const auto it = table.byDigits.constFind(digits.toString());
    return it == table.byDigits.constEnd() ? nullptr : &table.entries[*it];
}

const ApplicationIdentifier* FindAtStart(QStringView text) {
    for (qsizetype n = 2; n <= 4 && n <= text.size(); ++n) {
        if (!IsDigit(text[n - 1]) || !IsDigit(text[0]))
            return nullptr;
        if (const ApplicationIdentifier* ai = Find(text.first(n)))
            return ai;
    }
    return nullptr;
}

const std::vector<ApplicationIdentifier>& All() {
    return TheTable().entries;
}

QString Shown(QChar ch) {
    if (ch.unicode() < 32 || ch.unicode() == 127 || (ch.unicode() >= 128 && ch.unicode() < 160))
        return QStringLiteral("the control character %1").arg(ch.unicode());
    return Quoted(QStringView(&ch, 1));
}

QString ValueProblem(const ApplicationIdentifier& ai, QStringView value) {
    const QString name = QStringLiteral("AI (%1)").arg(ai.ai);
    const bool numeric = std::all_of(ai.parts.begin(), ai.parts.end(),
                                     [](const Part& p) { return p.set == Part::Numeric; });
    if (value.isEmpty())
        return QStringLiteral("%1 has no data after it").arg(name);
    if (!LengthFits(ai, value.size()))
        return QStringLiteral("%1 takes %2 %3, not %4")
            .arg(name, LengthsAllowed(ai),
                 numeric ? QStringLiteral("digits") : QStringLiteral("characters"))
            .arg(value.size());
    int digitsFirst = 0;
    for (const Part& part : ai.parts) {
        if (numeric || part.set != Part::Numeric || part.minLength != part.maxLength)
            break;
        digitsFirst += part.minLength;
    }
    qsizetype pos = 0;
    for (const Part& part : ai.parts) {
        if (pos >= value.size())
            break;
        const qsizetype length =
            part.minLength == part.maxLength ? part.minLength : value.size() - pos;
        const QString problem = PartProblem(ai, part, value.mid(pos, length), digitsFirst);
        if (!problem.isEmpty())
            return problem;
        pos += length;
    }
    return QString();
}

QString DataProblem(const QString& text, QChar separator, const QString& symbology,
                    const QString& ignored, bool bracketsAllowed) {
    QString data = text;
    for (QChar ch : ignored)
        data.remove(ch);
    if (data.isEmpty())
        return QStringLiteral("there is no data: %1 needs at least one GS1 Application Identifier "
                              "and its data")
            .arg(symbology);
    // Set 82, and "#" of set 39 (the sets of the AIs' parts say more).
    for (QChar ch : std::as_const(data))
        if (ch != separator && !InSet82(ch) && ch != QLatin1Char('#'))
            return QStringLiteral("%1 data may hold only the GS1 character set; %2 is not in it")
                .arg(symbology, Shown(ch));
    const QStringView view(data);
    const qsizetype n = data.size();

    if (data.startsWith(QLatin1Char('(')) && bracketsAllowed) {
        // Bracketed: each AI in parentheses, its data up to the next "(".
        qsizetype p = 0;
        while (p < n) {
            const qsizetype close = data.indexOf(QLatin1Char(')'), p + 1);
            if (close < 0)
                return QStringLiteral("the \"(\" before %1 opens an AI that no \")\" closes")
                    .arg(Quoted(view.sliced(p + 1).left(8)));
            const QStringView digits = view.sliced(p + 1, close - p - 1);
            const ApplicationIdentifier* ai = Find(digits);
            if (!ai)
                return QStringLiteral("(%1) is not a GS1 Application Identifier")
                    .arg(digits.toString());
            qsizetype next = data.indexOf(QLatin1Char('('), close + 1);
            if (next < 0)
                next = n;
            QStringView value = view.sliced(close + 1, next - close - 1);
            // A separator at the end of a field is where the encoder puts one anyway.
            while (value.endsWith(separator))
                value.chop(1);
            const QString problem = ValueProblem(*ai, value);
            if (!problem.isEmpty())
                return problem;
            p = next;
        }
        return QString();
    }

    // Plain: AI, data field, a separator after a field of variable length.
    qsizetype p = 0;
    while (p < n && data[p] == separator)
        ++p;
    if (p == n)
        return QStringLiteral("there is no data: %1 needs at least one GS1 Application Identifier "
                              "and its data")
            .arg(symbology);
    while (p < n) {
        const ApplicationIdentifier* ai = FindAtStart(view.sliced(p));
        if (!ai) {
            const QStringView rest = view.sliced(p);
            return QStringLiteral("%1 does not start with a GS1 Application Identifier")
                .arg(Quoted(rest.size() > 12 ? rest.first(12).toString() + QStringLiteral("...")
                                             : rest.toString()));
        }
        p += ai->ai.size();
        qsizetype end = data.indexOf(separator, p);
        if (end < 0)
            end = n;
        if (ai->FixedLength())
            end = std::min(end, p + ai->minLength);
        const QString problem = ValueProblem(*ai, view.sliced(p, end - p));
        if (!problem.isEmpty())
            return problem;
        p = end;
        while (p < n && data[p] == separator)
            ++p;
    }
    return QString();
}

} // namespace strellis::barcode::gs1
