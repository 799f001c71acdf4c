#pragma once
// Draws a built symbol with its human-readable line, caption, bearer bars and
// symbology-specific shapes, and measures the room that takes. All geometry is in inches:
// the painter given to PaintBarcode must already map one unit to one inch.

#include "barcode/barcode_defines.h"

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace strellis::barcode {

class TBarcodeFactory;
class TBarList;

// The black bars of a bar list as rectangles, with runs of touching bars of one row (same top
// and height) joined into one.
QList<QRectF> MergedBarRects(const TBarList& bars);

class TBarcodePainter {
public:
    // Draws the symbol with its top-left corner at `pos`; `size` is the area to lay the text
    // out in ((0, 0) = natural size). Writes QuietZoneForText, UseQuietZoneForText and, for
    // EAN/UPC with the data line above, GuardBarHeight back into the option record.
    void PaintBarcode(TBarcodeFactory* factory, QPainter* painter, QPointF pos, QSizeF size);
    // The room the drawing takes (inches), multiplied by `scale`.
    QSizeF GetBarcodeSize(TBarcodeFactory* factory, double scale, QSizeF size);

    // Height of the text placed below the bars (not part of GetBarcodeSize), in inches.
    double GetHeightBelow(TBarcodeFactory* factory);

    // Fonts of the data line and the caption at `sizeScale` (0 counts as 1).
    static QFont GetCodeFont(const TBarcodeFactory* factory, double sizeScale = 1.0);
    static QFont GetTextFont(const TBarcodeFactory* factory, double sizeScale = 1.0);
    // Size of a one-line (or LF-separated) text in inches; (0, 0) for an empty text.
    static QSizeF MeasureStringSize(const QString& text, const QFont& font,
                                    QSizeF layout = QSizeF(0, 0));
    // Draws one text item into the layout rectangle (inches) with the alignment's horizontal
    // part, centred vertically (the height 0 means the text's own height).
    static void DrawTextItem(QPainter* painter, const QString& text, TTextAlignment alignment,
                             quint32 argb, const QFont& font, QPointF pos, QSizeF layout,
                             bool antiAlias);
};

} // namespace strellis::barcode
