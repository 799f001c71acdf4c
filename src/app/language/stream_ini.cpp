#include "app/language/stream_ini.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QStringDecoder>

namespace strellis {

TStreamIni::TStreamIni(QIODevice& stream) {
    QByteArray bytes;
    if (stream.isOpen() || stream.open(QIODevice::ReadOnly)) {
        if (!stream.isSequential())
            stream.seek(0);
        bytes = stream.readAll();
    }
    Parse(DecodeText(bytes));
}

TStreamIni::TStreamIni(const QByteArray& bytes) {
    Parse(DecodeText(bytes));
}

QString TStreamIni::DecodeText(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringConverter::Utf16LE);
        return decoder(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringConverter::Utf16BE);
        return decoder(bytes.mid(2));
    }
    QStringDecoder system(QStringConverter::System);
    QString text = system(bytes);
    // Bytes the system encoding cannot read are taken one character each rather than lost.
    if (system.hasError())
        text = QString::fromLatin1(bytes);
    return text;
}

void TStreamIni::Parse(const QString& text) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    Section* current = nullptr;
    for (const QString& raw : text.split(lineBreak)) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            current = nullptr;
            for (Section& s : FSections)
                if (s.name.compare(name, Qt::CaseInsensitive) == 0)
                    current = &s; // a repeated section continues the first one
            if (!current) {
                FSections.append(Section{name, {}});
                current = &FSections.last();
            }
            continue;
        }
        if (!current)
            continue; // lines before the first section belong to none
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        Entry entry;
        entry.line = line;
        if (eq < 0) {
            entry.key = line;
        } else {
            entry.key = line.left(eq).trimmed();
            entry.value = line.mid(eq + 1);
        }
        current->entries.append(entry);
    }
}

const TStreamIni::Section* TStreamIni::Find(const QString& section) const {
    const QString wanted = section.trimmed();
    for (const Section& s : FSections)
        if (s.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

const TStreamIni::Entry* TStreamIni::FindEntry(const QString& section, const QString& key) const {
    const Section* s = Find(section);
    if (!s)
        return nullptr;
    const QString wanted = key.trimmed();
    for (const Entry& e : s->entries)
        if (e.key.compare(wanted, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

bool TStreamIni::SectionExists(const QString& section) const {
    return Find(section) != nullptr;
}

bool TStreamIni::ValueExists(const QString& section, const QString& key) const {
    return FindEntry(section, key) != nullptr;
}

QString TStreamIni::ReadString(const QString& section, const QString& key,
                               const QString& defaultValue) const {
    const Entry* e = FindEntry(section, key);
    return e ? e->value : defaultValue;
}

int TStreamIni::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    const QString text = ReadString(section, key).trimmed();
    if (text.isEmpty())
        return defaultValue;
    bool ok = false;
    int value = 0;
    if (text.startsWith(QLatin1Char('$')))
        value = text.mid(1).toInt(&ok, 16);
    else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool TStreamIni::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
    const QString text = ReadString(section, key).trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double TStreamIni::ReadFloat(const QString& section, const QString& key,
                             double defaultValue) const {
    QString text = ReadString(section, key).trimmed();
    if (text.isEmpty())
        return defaultValue;
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : defaultValue;
}

QDate TStreamIni::ReadDate(const QString& section, const QString& key,
                           const QDate& defaultValue) const {
    const QString text = ReadString(section, key).trimmed();
    if (text.isEmpty())
        return defaultValue;
    for (const char* format : {"yyyy-MM-dd", "d/M/yyyy", "d.M.yyyy"}) {
        const QDate date = QDate::fromString(text, QLatin1String(format));
        if (date.isValid())
            return date;
    }
    return defaultValue;
}

QStringList TStreamIni::ReadSections() const {
    QStringList names;
    for (const Section& s : FSections)
        names.append(s.name);
    return names;
}

QStringList TStreamIni::ReadSection(const QString& section) const {
    QStringList keys;
    if (const Section* s = Find(section))
        for (const Entry& e : s->entries)
            keys.append(e.key);
    return keys;
}

QStringList TStreamIni::ReadSectionValues(const QString& section) const {
    QStringList lines;
    if (const Section* s = Find(section))
        for (const Entry& e : s->entries)
            lines.append(e.line);
    return lines;
}

} // namespace strellis
