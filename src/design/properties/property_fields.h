#pragma once
// The rows of the property list: one named value per row, grouped under category headings,
// with the editor kind, range and step of the value, the text each value is shown as, and the
// checks a typed value passes before it is stored. No widgets here.

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <vector>

namespace strellis::design {

// Editor kind of a row.
enum TDataType {
    dtMemoText,    // one-line edit with a button opening the multi-line input dialog
    dtConstText,   // read-only text
    dtInteger,     // integer spin edit
    dtString,      // text edit
    dtCombo,       // drop-down list of ComboItems
    dtColor,       // text edit with a button opening the colour dialog
    dtExtended,    // real spin edit
    dtFont,        // text edit with a button opening the font dialog
    dtFileName,    // text edit with a button opening a file-open dialog
    dtPicFileName, // the same with a picture-open dialog
    dtBoolean      // check box
};

// A font row's value: the font and its colour (0x00BBGGRR).
struct TFontInfo {
    QFont Font;
    uint32_t Color = 0;
};

struct TField {
    QString Category;
    QString Name;
    // By DataType: QString (text, memo, file, const, combo text), int (integer, combo index),
    // double (real), uint (colour 0x00BBGGRR), bool, TFontInfo.
    QVariant Data;
    int Tag = -1;
    TDataType DataType = dtString;
    QStringList ComboItems;
    int MinIntValue = 0, MaxIntValue = 0, IncInt = 1;
    double MinExtValue = 0, MaxExtValue = 0, IncExt = 1;
    // Colour rows: the alpha (0...255) offered in the colour dialog, and the tag of the row
    // holding it (-1: the colour has no alpha).
    int Alpha = 255;
    int AlphaTag = -1;
};

struct TCategory {
    QString Name;
    std::vector<int> Fields; // row indexes, in insertion order
};

// Texts of the panel's checks.
struct TPropertyTreeOptions {
    bool ShowRangeError = true;
    bool ShowValidityError = true;
    QString RangeErrorText = QStringLiteral("Value must be in range of %d - %d!");
    QString ValidityErrorText = QStringLiteral("\"%s\" is not a valid number!");
    QString ErrorTitle = QStringLiteral("Error...");
    bool ReadOnlyEditor = false;
};

// Outcome of committing a typed value to a row.
struct TCommitResult {
    bool Stored = false; // the row's value changed
    QString Error;       // message to show (the value was kept)
};

class TPropertyFields {
public:
    // Each Add returns the row index, or -1 when the name or the tag is already used (tag -1
    // may repeat).
    int AddMemoField(int tag, const QString& category, const QString& name, const QString& text);
    int AddConstTextField(int tag, const QString& category, const QString& name,
                          const QString& text);
    int AddStringField(int tag, const QString& category, const QString& name,
                       const QString& text);
    int AddIntField(int tag, const QString& category, const QString& name, int value, int min,
                    int max, int increment);
    // The value is stored rounded to 3 decimals.
    int AddExtendedField(int tag, const QString& category, const QString& name, double value,
                         double min, double max, double increment);
    int AddItemsField(int tag, const QString& category, const QString& name,
                      const QStringList& items, int index);
    int AddColorField(int tag, const QString& category, const QString& name, uint32_t bgr,
                      int alphaTag = -1, int alpha = 255);
    int AddBooleanField(int tag, const QString& category, const QString& name, bool value);
    int AddFontField(int tag, const QString& category, const QString& name,
                     const TFontInfo& font);
    int AddOpenFileNameField(int tag, const QString& category, const QString& name,
                             const QString& path, bool isPictureFile);

    void ClearFields();
    int Count() const { return int(FFields.size()); }
    TField& Field(int i) { return FFields.at(size_t(i)); }
    const TField& Field(int i) const { return FFields.at(size_t(i)); }
    // Categories in the order of the first row naming each.
    std::vector<TCategory> Categories() const;

    int GetFieldIndex(const QString& name) const;
    int FieldIndexOfTag(int tag) const;
    bool IsNameValid(const QString& name) const; // not used yet
    bool IsTagValid(int tag) const;              // not used yet (or -1)

    // Text shown in the value column.
    static QString DisplayText(const TField& field);
    // Stores a committed value into the row, checked by kind: text for text-like rows,
    // int for combo indexes, bool for check boxes, QColor (with alpha) for colours chosen in
    // the dialog, TFontInfo for fonts.
    TCommitResult Commit(int index, const QVariant& value, const TPropertyTreeOptions& options);

private:
    int Add(TField field);
    std::vector<TField> FFields;
};

// Colour helpers: 0x00BBGGRR <-> QColor.
QColor ColorFromBgr(uint32_t bgr, int alpha = 255);
uint32_t BgrFromColor(const QColor& color);
// Reads "R, G, B"; false when the text is not three comma-separated integers.
bool ParseColorText(const QString& text, uint32_t& bgr);
// Real number as a row reads it: "." decimal separator, "," thousands separator.
bool ParseRealText(const QString& text, double& value);

} // namespace strellis::design

Q_DECLARE_METATYPE(strellis::design::TFontInfo)
