#pragma once
// Encoders on the Code 128 symbol character set: plain Code 128 with automatic, forced and
// explicit code sets, GS1-128 with application-identifier parsing, and the application
// symbologies built on them.

#include "barcode/abstract_barcode.h"
#include "barcode/barcode_defines.h"

#include <QVector>

namespace strellis::barcode {

namespace code128 {
// Symbol values with a meaning of their own.
constexpr int kFnc3 = 96;
constexpr int kFnc2 = 97;
constexpr int kShift = 98;
constexpr int kCodeC = 99;
constexpr int kCodeB = 100; // FNC4 in set B
constexpr int kCodeA = 101; // FNC4 in set A
constexpr int kFnc1 = 102;
constexpr int kStartA = 103;
constexpr int kStartB = 104;
constexpr int kStartC = 105;
constexpr int kStop = 106;

// Characters of the data text with a meaning of their own.
constexpr char16_t kNul = 128;      // NUL (set A value 64)
constexpr char16_t kFnc1Char = 193; // FNC1 .. FNC4 in the automatic algorithm
constexpr char16_t kFnc2Char = 194;
constexpr char16_t kFnc3Char = 195;
constexpr char16_t kFnc4Char = 196;
constexpr char16_t kGs1Fnc1 = 200; // FNC1 of GS1-128 (also accepted by Code 128)
constexpr char16_t kSelectA = 201; // explicit code sets (Code 128)
constexpr char16_t kSelectB = 202;
constexpr char16_t kSelectC = 203;

// Module widths (bar, space, ...) of a symbol value 0..106.
QString Pattern(int value);
// The same as digits ("212222"); "" for a value outside 0..106.
const char* PatternWidths(int value);
// The check value of a start value followed by data values (positions from 1).
int CheckValue(const QVector<int>& values);
} // namespace code128

class TCode128 : public TAbstractBarcode {
public:
    TCode128();
    QString GetValidCode(const QString& code) override;
    void Encode() override;

    TCode128CodeSet CodeSet = c128Auto;
    // Symbol values of the last Encode: start, data, check (the stop is not listed).
    QVector<int> Values;

    // Symbol values (start and data, no check) of a text for a code set.
    static QVector<int> AutoValues(const QString& text);
    static QVector<int> ForcedValues(const QString& text, TCode128CodeSet codeSet, bool* complete);
    static QVector<int> ExplicitValues(const QString& text);

protected:
    // Draws start, data, check and stop; appends the check value to `values`.
    void DrawValues(QVector<int> values, bool addCheck = true);
    // Human-readable text of the encoded text.
    virtual QString ReadableText(const QString& text) const;
};

// GS1-128 (also SSCC-18, SCC-14 and the GS1-based application symbologies).
class TUccEan128 : public TAbstractBarcode {
public:
    TUccEan128();
    QString GetValidCode(const QString& code) override;
    void Encode() override;

    QVector<int> Values;

    // Application identifiers in parentheses turned into the encoded text (FNC1 after
    // variable-length elements); raises "Invalid code" or "Error".
    static QString FormatCodes(const QString& text);
    static QString FormatNormalText(const QString& text);
    static QString FormatSpecialText(const QString& text);
    static QString DelInvisibleChars(const QString& text);
    // Total element length (identifier digits plus data) of an identifier, -1 for variable
    // length; false when the identifier is not known.
    static bool IdentifierLength(const QString& identifier, int& length);
    static QVector<int> EncodeValues(const QString& formatted);

protected:
    // The text handed to FormatCodes (derived symbologies prepare it from Code).
    virtual QString PreparedText() const { return RealEncodingCode; }
    virtual QString BuildReadableText(const QString& original, const QString& formatted) const;
};

class TFedExGround96 : public TUccEan128 {
public:
    TFedExGround96();
    QString GetValidCode(const QString& code) override;

protected:
    QString PreparedText() const override;
    QString BuildReadableText(const QString& original, const QString& formatted) const override;
};

class TVicsBol : public TUccEan128 {
public:
    TVicsBol();
    QString GetValidCode(const QString& code) override;

protected:
    QString PreparedText() const override;
    QString BuildReadableText(const QString& original, const QString& formatted) const override;
};

class TVicsScacPro : public TUccEan128 {
public:
    TVicsScacPro();
    QString GetValidCode(const QString& code) override;

protected:
    QString PreparedText() const override;
    QString BuildReadableText(const QString& original, const QString& formatted) const override;
};

class TUspsPicUccEan128 : public TUccEan128 {
public:
    TUspsPicUccEan128();
    QString GetValidCode(const QString& code) override;

protected:
    QString PreparedText() const override;
    QString BuildReadableText(const QString& original, const QString& formatted) const override;
};

class TUspsPicCode128 : public TCode128 {
public:
    TUspsPicCode128();
    QString GetValidCode(const QString& code) override;
    void Encode() override;
};

class TSwissPostParcel : public TCode128 {
public:
    TSwissPostParcel();
    void Encode() override;
};

class TIsbt128 : public TCode128 {
public:
    TIsbt128();
    void Encode() override;

    TIsbt128DataStructure DataStructure = DS001;

    static QString DataIdentifier(TIsbt128DataStructure ds);
    static bool HasCheckCharacter(TIsbt128DataStructure ds);
    // ISO/IEC 7064 modulo 37-2 check character.
    static QChar CheckCharacter(const QString& data);
};

// Check character and texts shared by the HIBC symbologies (Code 39 and Code 128 forms).
struct THibcUtils {
    static const QString& Charset();
    static QChar GetChecksum(const QString& text);
    static QString FormatReadableText(const QString& prepared, bool format);
    // PAS data: a part in parentheses becomes its own check character over prefix + part.
    static QString FormatCode(const QString& code, const QString& prefix);
    // HIBC LIC assembly of the prepared text from the cleaned data; raises "Wrong code!".
    static QString AssembleLic(const QString& data);
    // Keeps the HIBC characters (letters upper-cased) and, for LIC, "#", "(" and ")".
    static QString CleanData(const QString& data);
};

class THibcLic128 : public TCode128 {
public:
    THibcLic128();
    QString GetValidCode(const QString& code) override;
    void Encode() override;
    bool FormatHumanReadableText = true;
};

class THibcPas128 : public TCode128 {
public:
    THibcPas128();
    QString GetValidCode(const QString& code) override;
    void Encode() override;
    bool FormatHumanReadableText = true;
};

} // namespace strellis::barcode
