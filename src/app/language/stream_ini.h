#pragma once
// Read-only INI text over a byte stream. The text encoding comes from the byte-order mark
// (UTF-8, UTF-16 LE or BE); without one the system's encoding is used. Sections and keys
// compare without regard to case; the first of repeated keys wins.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

namespace strellis {

class TStreamIni {
public:
    // Reads the whole stream from its start; the stream is not written.
    explicit TStreamIni(QIODevice& stream);
    explicit TStreamIni(const QByteArray& bytes);

    // Decodes bytes by their byte-order mark (the mark itself is dropped).
    static QString DecodeText(const QByteArray& bytes);

    QString FileName() const { return QStringLiteral("Stream"); }

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue = QString()) const;
    // Decimal or hexadecimal ("0x", "$"); the default when the value is not a number.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    // A number other than 0 is true; "true"/"false" are understood as well.
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
    // "." or "," as decimal separator.
    double ReadFloat(const QString& section, const QString& key, double defaultValue) const;
    // ISO (yyyy-MM-dd) or day/month/year dates.
    QDate ReadDate(const QString& section, const QString& key, const QDate& defaultValue) const;

    QStringList ReadSections() const;
    // Keys of a section in file order.
    QStringList ReadSection(const QString& section) const;
    // "key=value" lines of a section in file order.
    QStringList ReadSectionValues(const QString& section) const;

private:
    struct Entry {
        QString key;
        QString value;
        QString line;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
    };

    void Parse(const QString& text);
    const Section* Find(const QString& section) const;
    const Entry* FindEntry(const QString& section, const QString& key) const;

    QList<Section> FSections;
};

} // namespace strellis
