#pragma once
// The text element: its data value drawn as text, either as glyph outlines stretched over the
// box or as a paragraph in a point-size font, wrapped and aligned within the box.

#include "model/data_graph.h"

#include <QFont>

#include <stdexcept>

namespace strellis {

enum TTextType { ttParagraph, ttStretch };
enum TTextAlignH { TextAlignLeft, TextAlignHCenter, TextAlignRight };
enum TTextAlignV { TextAlignTop, TextAlignVCenter, TextAlignBottom };

// A format pattern whose specifiers cannot take the one string argument.
class ETextFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Applies a format pattern to one string argument: "%%" is "%", "%s" the value, with an
// optional "0:" index, "-" (left-justify), minimum width and ".precision". Other specifiers
// raise ETextFormatError.
QString FormatTextValue(const QString& pattern, const QString& value);

class TTextGraph : public TDataGraph {
public:
    TTextGraph();
    QString ClassName() const override { return QStringLiteral("TTextGraph"); }
    TGraph* NewInstance() const override { return new TTextGraph(); }
    bool IsTextGraph() const override { return true; }

    TTextType DrawStyle() const { return FDrawStyle; }
    void SetDrawStyle(TTextType v) { FDrawStyle = v; }
    QFont& Font() { return FFont; }
    const QFont& Font() const { return FFont; }
    void SetFont(const QFont& f) { FFont = f; }
    QString TextFormat() const { return FTextFormat; }
    void SetTextFormat(const QString& v) { FTextFormat = v; }
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool v) { FWordWrap = v; }
    TTextAlignH TextAlignH() const { return FTextAlignH; }
    void SetTextAlignH(TTextAlignH v) { FTextAlignH = v; }
    TTextAlignV TextAlignV() const { return FTextAlignV; }
    void SetTextAlignV(TTextAlignV v) { FTextAlignV = v; }

    // Stored printer-command settings; not used for drawing.
    QChar PL_FontIndex() const { return FPL_FontIndex; }
    void SetPL_FontIndex(QChar v) { FPL_FontIndex = v; }
    int PL_FontScale() const { return FPL_FontScale; }
    // Values outside 1...6 are ignored.
    void SetPL_FontScale(int v);
    bool PL_FontReverse() const { return FPL_FontReverse; }
    void SetPL_FontReverse(bool v) { FPL_FontReverse = v; }

    // The family drawn: the font's own when installed, else the interface font's.
    QString DrawFamily() const;
    // The string drawn in paragraph style (the format applied to the value).
    QString FormattedText() const;

    void DrawGraph(TGPGraphics& g) override;
    // Bounds of the last drawn text in local coordinates (all zero for an empty value).
    virtual TFloatRect GetTextBounds() const;
    TFloatRect GetRedrawBounds() const override;
    void CopyFrom(const TGraph* source) override;

    // The formatting error of the last drawing (empty when it drew).
    QString LastDrawError() const { return FLastDrawError; }
    const TGPPath& TextPath() const { return FTextPath; }

private:
    void DrawStretch(TGPGraphics& g);
    void DrawParagraph(TGPGraphics& g);
    int FontStyleBits() const;

    TTextType FDrawStyle = ttStretch;
    QFont FFont;
    QString FTextFormat = QStringLiteral("%s");
    bool FWordWrap = true;
    TTextAlignH FTextAlignH = TextAlignLeft;
    TTextAlignV FTextAlignV = TextAlignTop;
    QChar FPL_FontIndex = QLatin1Char('1');
    int FPL_FontScale = 1;
    bool FPL_FontReverse = false;
    TGPPath FTextPath;
    TGPRectF FParagraphBounds; // laid-out text of the last paragraph drawing
    QString FLastDrawError;
};

} // namespace strellis
