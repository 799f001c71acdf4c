#pragma once
// Code 39 and the application symbologies drawn with its character patterns: Code 32,
// Numly Number, HIBC LIC 39, HIBC PAS 39, Danish Postal 39 and French Postal 39 AR.

#include "barcode/abstract_barcode.h"

#include <QHash>
#include <QStringList>

namespace strellis::barcode {

// The 43 data characters of Code 39 in value order (the modulo-43 check uses the position).
extern const QString kCode39Charset;

// Code 39 (ISO/IEC 16388) with optional full-ASCII mode and modulo-43 check character.
class TCode39 : public TAbstractBarcode {
public:
    TCode39();

    QString GetValidCode(const QString& code) override;
    void Encode() override;
    // The check character of the drawn data characters; raises "Checksum error!" when empty.
    virtual QString GetChecksum();

    bool Extended = true;

    // The nine-element "n"/"w" pattern of a Code 39 character, or an empty text.
    static QString PatternOf(QChar ch);
    // The full-ASCII replacement of a character code 0..127.
    static QString ExtendedFormOf(QChar ch);

protected:
    // Draws one character's pattern, then a narrow gap unless it is the stop character.
    // Raises when the character has no pattern.
    void DrawChar(QChar ch, bool gapAfter = true);
    // Draws "*", every character of `text`, "*".
    void DrawFramed(const QString& text);
    // The data characters as drawn (full-ASCII replacements when Extended is on).
    QString DrawnData() const;
    // Code 39 cleaning with the current Extended setting.
    QString CleanCode39(const QString& code) const;

    const QString FPatternBW = QStringLiteral("bwbwbwbwb");
};

// Italian pharmaceutical code: 8 digits and a check digit written in base 32.
class TCode32 : public TCode39 {
public:
    TCode32();
    QString GetValidCode(const QString& code) override;
    void Encode() override;
    QString GetChecksum() override;
};

// Numly Number: 19 digits shown as "ESN xxxxx-xxxxxx-xxxxxx-xx".
class TNumlyNumber : public TCode39 {
public:
    TNumlyNumber();
    QString GetValidCode(const QString& code) override;
    void Encode() override;
};

// HIBC LIC data in Code 39.
class THibcLic39 : public TCode39 {
public:
    void Encode() override;
    bool HibcFormatHumanReadableText = true;
};

// HIBC PAS data in Code 39.
class THibcPas39 : public TCode39 {
public:
    void Encode() override;
    bool HibcFormatHumanReadableText = true;
};

// Danish postal code: data, a modulo-11 check character and "DK".
class TDanishPostal39 : public TCode39 {
public:
    QString GetValidCode(const QString& code) override;
    void Encode() override;
    QString GetChecksum() override;
};

// French registered-mail acknowledgement code: data, a modulo-11 check character and "FR".
class TFrenchPostal39AR : public TCode39 {
public:
    TFrenchPostal39AR();
    QString GetValidCode(const QString& code) override;
    void Encode() override;
    QString GetChecksum() override;
};

// HIBC helpers shared by the Code 39 forms (modulo-43 check, LIC assembly, PAS formatting).
namespace hibc39 {
QChar CheckCharacter(const QString& text);
// The prepared LIC text ("+", secondary data, link character, check character).
QString LicAssembly(const QString& data);
// The PAS code with a bracketed part replaced by its check character.
QString PasFormat(const QString& code, const QString& prefix);
// Blanks shown as "_" and zeros as "Ø".
QString Readable(const QString& text);
} // namespace hibc39

} // namespace strellis::barcode
