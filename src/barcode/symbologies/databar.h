#pragma once
// GS1 DataBar family (ISO/IEC 24724): Omnidirectional, Stacked, Stacked Omnidirectional,
// Limited, Expanded and Expanded Stacked.

#include "barcode/abstract_barcode.h"

#include <QVector>

namespace strellis::barcode {

class TRss14 : public TAbstractBarcode {
public:
    TRss14();

    void Encode() override;
    QString GetValidCode(const QString& code) override;

    // Elements of one half of a data character (odd or even widths).
    virtual int HalfCharacterElements() const { return 4; }
    // Element widths of the whole symbol for a data value, guards included, first light.
    virtual QVector<int> WidthSequence(quint64 value);
    // Element widths of one data character; `outer` selects the outer character tables.
    virtual QVector<int> CharacterWidths(int value, bool outer);
    // Check value of the data characters' element widths.
    virtual int CheckSum(const QVector<QVector<int>>& characters);

    // The standard's element-width function: widths of `elements` elements spanning
    // `modules` modules for `value`, none wider than `maxWidth`, with or without narrow ones.
    static QVector<int> ElementWidths(int value, int modules, int elements, int maxWidth,
                                      bool noNarrow);

    bool Linkage = false; // no composite component is ever attached
    // Element widths of the last build, as digit texts.
    QString LeftOuterWidths, LeftInnerWidths, RightOuterWidths, RightInnerWidths;
    QString LeftFinderWidths, RightFinderWidths;

protected:
    // The cleaned data as the 13-digit value; raises "Invalid code" when it does not fit.
    quint64 DataValue() const;
    // "(01)", the 13 digits and their check digit.
    QString GtinText() const;
    // Draws widths from the pen position, alternating colours, with the given height and top.
    void DrawWidths(const QVector<int>& widths, bool firstDark, double height, double top);
    // Draws a separator row of modules (1 = dark) from x = 0; `grow` extends the dark runs
    // vertically by the width adjustment (-1 upwards, 1 downwards, 0 not).
    void DrawModuleRow(const QVector<int>& modules, double top, int grow);
    static QVector<int> ToModules(const QVector<int>& widths, bool firstDark);
};

class TRss14Stacked : public TRss14 {
public:
    void Encode() override;
};

class TRss14StackedOmnidirectional : public TRss14 {
public:
    void Encode() override;
};

class TRssLimited : public TRss14 {
public:
    int HalfCharacterElements() const override { return 7; }
    QVector<int> WidthSequence(quint64 value) override;
    QVector<int> CharacterWidths(int value, bool outer) override;
    int CheckSum(const QVector<QVector<int>>& characters) override;
    void Encode() override;
};

class TRssExpanded : public TRss14 {
public:
    TRssExpanded();
    int HalfCharacterElements() const override { return 4; }
    // Keeps the identifiers in parentheses: the text is formatted when encoded.
    QString GetValidCode(const QString& code) override {
        return TAbstractBarcode::GetValidCode(code);
    }
    void Encode() override;

    // The encoded bit string of a formatted text (application identifiers as digits, FNC1
    // as character 200), for a stacked symbol with `segmentsPerRow` symbol characters per
    // row when above 0; raises "Invalid code" for data no mode can encode or that is too
    // long.
    static QString BinaryString(const QString& formatted, int segmentsPerRow = 0);
    // Element widths of the symbol characters of a bit string: check character first, then
    // the data characters, each in its natural (unreversed) order.
    static QVector<QVector<int>> SymbolCharacters(const QString& bits);
    // The pairs of the symbol as element runs: per pair the left character, the finder and
    // the right character reversed (21 elements, 13 for a lone left character).
    static QVector<QVector<int>> Blocks(const QVector<QVector<int>>& characters);

protected:
    QString FormattedText() const;
};

class TRssExpandedStacked : public TRssExpanded {
public:
    void Encode() override;

    int SegmentsPerRow = 4; // even, 2-22
};

} // namespace strellis::barcode
