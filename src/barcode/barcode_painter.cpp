/*
 * Paints a built barcode symbol (the factory's bar list and its options) onto a QPainter in inch
 * coordinates, and measures the space the symbol needs. PaintBarcode applies the margins and
 * rotation, draws the text above, shifts by the quiet zone and the space above, and fills the
 * bars. The bars are merged into runs, fitted to device dots while a TDotGridScope is active on
 * the thread, or drawn as hexagons for MaxiCode; the text below and the bearer bars follow. All
 * text is measured and drawn with fonts sized in 1/1440-inch units and scaled down, so
 * GetBarcodeSize, GetHeightBelow and PaintBarcode agree on any device. PaintBarcode writes
 * QuietZoneForText and UseQuietZoneForText back into the factory and GetBarcodeSize reads them, so
 * a size taken before a paint reflects the previous paint's quiet zone.
 */
#include "barcode/barcode_painter.h"

#include "barcode/barcode_factory.h"
#include "barcode/dot_grid.h"
#include "barcode/quiet_zone.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace strellis::barcode {

namespace {

// Text is laid out with pixel-sized fonts at this many units per inch and scaled down to
// inches, so measurements do not depend on the paint device.
constexpr double kTextUnitsPerInch = 1440.0;

// QColor::fromRgba takes the top byte as alpha, which matches the ARGB colours of the option
// record.
QColor Argb(quint32 argb) {
    return QColor::fromRgba(argb);
}

// A copy of `source` sized in text units (points * scale), without hinting so that its
// metrics scale linearly.
QFont ScaledFont(const QFont& source, double sizeScale) {
    QFont font = source;
    double points = source.pointSizeF();
    // A font sized in pixels has no point size, so its pixels are read as points at 96 dpi; a font
    // with neither size falls back to 10 pt.
    if (points <= 0)
        points = source.pixelSize() > 0 ? source.pixelSize() * 72.0 / 96.0 : 10.0;
    // A zero scale is treated as 1, so the font never collapses to nothing.
    if (sizeScale == 0)
        sizeScale = 1;
    // Points are turned into text units: 10 pt at scale 1 gives 10 / 72 * 1440 = 200 pixels, and
    // the result is never below 1.
    const int pixels =
        std::max(1, static_cast<int>(std::lround(points * sizeScale / 72.0 * kTextUnitsPerInch)));
    font.setPixelSize(pixels);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Alignments come in groups of four, 0..3 above and 4..7 below (the layout WithHorizontal builds),
// so the remainder selects the horizontal part.
int HorizontalPart(TTextAlignment a) {
    return static_cast<int>(a) % 4; // 0 centre, 1 left, 2 right, 3 justify
}

// Justify (3) falls to centre here; DrawTextItem handles justify itself before this mapping is
// used.
Qt::Alignment HorizontalFlag(TTextAlignment a) {
    switch (HorizontalPart(a)) {
    case 1:
        return Qt::AlignLeft;
    case 2:
        return Qt::AlignRight;
    default:
        return Qt::AlignHCenter;
    }
}

// Keeps the above/below side of `base` and replaces its horizontal part, e.g. a below-side base
// with horizontal 2 gives value 6.
TTextAlignment WithHorizontal(TTextAlignment base, int horizontal) {
    return static_cast<TTextAlignment>((IsAboveAlignment(base) ? 0 : 4) + horizontal);
}

double CharWidth(const QString& text, const QFont& font) {
    return TBarcodePainter::MeasureStringSize(text, font).width();
}

// Spreads each line's characters across the layout width, splitting the leftover width evenly into
// the gaps between characters. Four characters totalling 0.3 in within a 0.6 in layout get gaps of
// 0.1 in, and a single character is centred. When the characters are wider than the layout, the
// gap is negative and they overlap. The lines are centred vertically when the layout height is
// positive.
void DrawJustified(QPainter* painter, const QString& text, quint32 argb, const QFont& font,
                   QPointF pos, QSizeF layout) {
    const QFontMetricsF metrics(font);
    const QStringList lines = text.split(QStringLiteral("\n\r"));
    const double lineHeight = metrics.height() / kTextUnitsPerInch;
    double y = pos.y();
    if (layout.height() > 0)
        y += (layout.height() - lineHeight * lines.size()) / 2;
    for (const QString& line : lines) {
        QVector<double> widths;
        double sum = 0;
        for (QChar ch : line) {
            // Advances are in text units; dividing by 1440 gives inches.
            const double w = metrics.horizontalAdvance(ch) / kTextUnitsPerInch;
            widths.append(w);
            sum += w;
        }
        double x = pos.x();
        double gap = 0;
        if (line.size() == 1)
            x += (layout.width() - sum) / 2;
        else if (line.size() > 1)
            gap = (layout.width() - sum) / (line.size() - 1);
        for (int i = 0; i < line.size(); ++i) {
            // Each character is drawn as its own centred item; taAboveCenter keeps DrawTextItem
            // from sending it back here as justified text.
            TBarcodePainter::DrawTextItem(painter, QString(line[i]), taAboveCenter, argb, font,
                                          QPointF(x, y), QSizeF(widths[i], lineHeight), false);
            x += widths[i] + gap;
        }
        y += lineHeight;
    }
}

// Error sign: a red disc with a white diagonal cross at the origin.
void DrawErrorSign(QPainter* painter) {
    // Drawn in symbol inches at the current origin as a 0.4 in disc; save and restore keep the
    // caller's bar pen and brush.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(255, 0, 0));
    painter->drawEllipse(QRectF(0, 0, 0.4, 0.4));
    const QPolygonF cross({{0.3017, 0.061},
                           {0.2018, 0.161},
                           {0.1018, 0.061},
                           {0.061, 0.1018},
                           {0.161, 0.2017},
                           {0.061, 0.3017},
                           {0.1018, 0.3425},
                           {0.2017, 0.2425},
                           {0.3017, 0.3425},
                           {0.3425, 0.3017},
                           {0.2425, 0.2017},
                           {0.3425, 0.1017}});
    painter->setBrush(Qt::white);
    painter->drawPolygon(cross);
    painter->restore();
}

// Draws one hexagon whose top vertex is at (x + w/2, y). s is the rise of each slanted edge, sin
// 30° * w/2 = w/4, and r is the length of the vertical sides, so the full height r + 2s equals v.
void DrawMaxiCodeModule(QPainter* painter, double x, double y) {
    constexpr double w = 0.03264567;
    constexpr double v = 0.03815748;
    const double s = std::sin(M_PI / 6) * w / 2;
    const double r = v - 2 * s;
    const QPolygonF hexagon({{x + w / 2, y},
                             {x + w, y + s},
                             {x + w, y + r + s},
                             {x + w / 2, y + r + 2 * s},
                             {x, y + r + s},
                             {x, y + s}});
    painter->drawPolygon(hexagon);
}

// Draws three concentric rings around a fixed centre, in the bar colour, with no fill.
void DrawMaxiCodeBullseye(QPainter* painter, const QColor& color) {
    constexpr double penWidth = 0.026377949863672256;
    const double cx = 0.5023622;
    const double cy = (0.04015748 - 2 * std::sin(M_PI / 6) * 0.017322835) * 8 + 0.3413385655730963;
    painter->save();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(color, penWidth));
    for (double diameter : {0.3047244, 0.1992126, 0.09291339}) {
        // Pen aligned inside the circle.
        const double d = diameter - penWidth;
        painter->drawEllipse(QPointF(cx, cy), d / 2, d / 2);
    }
    painter->restore();
}

// The measured text of one paint: `caption` is Text and `line` is the human-readable data text. An
// empty string means the item is not drawn, and its size then stays 0 by 0.
struct TextItems {
    QString caption;
    QSizeF captionSize{0, 0};
    QString line;
    QSizeF lineSize{0, 0};
    QFont codeFont;
    QFont textFont;
};

// The line is HumanReadableText unless it is blank after trimming, in which case it is the
// encoder's text from the last build. It is cleared when DisplayCode is off or the text is empty,
// so later code only tests for emptiness.
TextItems MeasureItems(const TBarcodeFactory& f, double layoutWidth) {
    TextItems items;
    items.codeFont = TBarcodePainter::GetCodeFont(&f);
    items.textFont = TBarcodePainter::GetTextFont(&f);
    if (!f.Text.isEmpty()) {
        items.caption = f.Text;
        items.captionSize =
            TBarcodePainter::MeasureStringSize(f.Text, items.textFont, QSizeF(layoutWidth, 0));
    }
    items.line =
        f.HumanReadableText.trimmed().isEmpty() ? f.DefaultHumanReadableText : f.HumanReadableText;
    if (f.DisplayCode && !items.line.isEmpty())
        items.lineSize =
            TBarcodePainter::MeasureStringSize(items.line, items.codeFont, QSizeF(layoutWidth, 0));
    else
        items.line.clear();
    return items;
}

// Height reserved above the bars. When both items exist and at least one of them is above, this is
// the taller of the two, even if the taller one is below. For example, a 0.1 in caption above with
// a 0.15 in line below reserves 0.15. Otherwise it is the height of the single item above, or 0
// when nothing is above.
double SpaceAbove(const TBarcodeFactory& f, const TextItems& items) {
    const bool hasCaption = !items.caption.isEmpty();
    const bool hasLine = !items.line.isEmpty();
    const bool captionAbove = hasCaption && IsAboveAlignment(f.TextAlignment);
    const bool lineAbove = hasLine && IsAboveAlignment(f.CodeAlignment);
    const double t = items.captionSize.height();
    const double c = items.lineSize.height();
    if (hasCaption && hasLine && (captionAbove || lineAbove))
        return std::max(t, c);
    if (lineAbove)
        return c;
    if (captionAbove)
        return t;
    return 0;
}

// Decides whether BottomMargin is added between the bars and the text below.
bool AnythingBelow(const TBarcodeFactory& f, const TextItems& items) {
    return (!items.caption.isEmpty() && !IsAboveAlignment(f.TextAlignment)) ||
           (!items.line.isEmpty() && !IsAboveAlignment(f.CodeAlignment));
}

// ISBT 128 data line: the data, then (for structures with a check character) the check
// character drawn apart in a box.
void DrawIsbtLine(QPainter* painter, const TBarcodeFactory& f, const QString& line,
                  const QFont& font, double x, double y, double width) {
    QString main = line;
    QString check;
    const int gapAt = line.lastIndexOf(QStringLiteral("  "));
    // The check character is split off only when the line ends in two blanks and one character,
    // e.g. "A1234  X" gives "A1234" and "X". Any other line is drawn as one item.
    if (gapAt > 0 && gapAt + 2 == line.size() - 1) {
        main = line.left(gapAt);
        check = line.right(1);
    }
    const QSizeF mainSize = TBarcodePainter::MeasureStringSize(main, font);
    const double space = CharWidth(QStringLiteral(" "), font);
    const QSizeF checkSize =
        check.isEmpty() ? QSizeF(0, 0) : TBarcodePainter::MeasureStringSize(check, font);
    // The box is the check character's width plus one blank. Two blanks separate it from the data,
    // so total = data + 2 blanks + box.
    const double boxWidth = check.isEmpty() ? 0 : checkSize.width() + space;
    const double total = mainSize.width() + (check.isEmpty() ? 0 : 2 * space + boxWidth);
    // Centred in `width` by default, including for justify; the left (1) and right (2) parts pin
    // the line to an edge.
    double left = x + (width - total) / 2;
    if (HorizontalPart(f.CodeAlignment) == 1)
        left = x;
    else if (HorizontalPart(f.CodeAlignment) == 2)
        left = x + width - total;
    TBarcodePainter::DrawTextItem(painter, main, taAboveLeft, f.ForeColor, font, QPointF(left, y),
                                  mainSize, f.AntiAlias);
    if (check.isEmpty())
        return;
    const double boxX = left + mainSize.width() + 2 * space;
    TBarcodePainter::DrawTextItem(painter, check, taAboveCenter, f.ForeColor, font,
                                  QPointF(boxX, y), QSizeF(boxWidth, mainSize.height()),
                                  f.AntiAlias);
    painter->save();
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(Argb(f.ForeColor), 0.0050416667));
    painter->drawRect(QRectF(boxX, y, boxWidth, mainSize.height()));
    painter->restore();
}

// A little room is left so that the outer digits do not touch the guard bars.
constexpr double kDigitFill = 0.94;

// `font`, made smaller when needed so that each text fits its width.
QFont FontFittingWidths(const QFont& font, const QVector<QPair<QString, double>>& texts) {
    // The smallest ratio over all texts is kept, so one font fits every group. A group needing 0.5
    // in within a 0.4 in part gives 0.94 * 0.4 / 0.5 = 0.752, and a 200-pixel font becomes
    // floor(150.4) = 150.
    double factor = 1;
    for (const auto& [text, width] : texts) {
        const double needed = CharWidth(text, font);
        if (needed > 0 && width > 0)
            factor = std::min(factor, kDigitFill * width / needed);
    }
    // Fonts are only shrunk, never enlarged. The font is expected to be pixel-sized, as the fonts
    // from GetCodeFont are.
    if (factor >= 1)
        return font;
    QFont fitted = font;
    fitted.setPixelSize(std::max(1, static_cast<int>(std::floor(font.pixelSize() * factor))));
    return fitted;
}

// The code font, made smaller when a digit group would not fit between its guard patterns:
// a group wider than its part would run over the guard bars and into the next group.
QFont FittedDigitFont(const TBarcodeFactory& f, const QFont& font) {
    // The groups match those of DrawEanUpcGroups: UPC-A digits 1..5 and 6..10, UPC-E digits 1..6
    // across both parts, EAN-8 digits 0..3 and 4..7, and EAN-13/ISBN digits 1..6 and 7..12. The
    // side digits sit in the slots and are not fitted.
    const QString text = f.DefaultHumanReadableText;
    const TBars& bars = f.Bars;
    const double part1 = bars.Part1StopPos - bars.Part1StartPos;
    const double part2 = bars.Part2StopPos - bars.Part2StartPos;
    switch (f.BarcodeSymbology) {
    case bsUpcA:
        return FontFittingWidths(font, {{text.mid(1, 5), part1}, {text.mid(6, 5), part2}});
    case bsUpcE:
        return FontFittingWidths(font, {{text.mid(1, 6), bars.Part2StopPos - bars.Part1StartPos}});
    case bsEan8:
        return FontFittingWidths(font, {{text.mid(0, 4), part1}, {text.mid(4, 4), part2}});
    default:
        return FontFittingWidths(font, {{text.mid(1, 6), part1}, {text.mid(7, 6), part2}});
    }
}

// EAN/UPC digits in groups between the guard patterns (data line below, guard bars on).
void DrawEanUpcGroups(QPainter* painter, const TBarcodeFactory& f, const QFont& codeFont,
                      double q) {
    const QString text = f.DefaultHumanReadableText;
    const TBars& bars = f.Bars;
    const QFont font = FittedDigitFont(f, codeFont);
    // The row starts where the data bars end; the longer guard bars reach down beside it.
    const double y = f.ToInch(f.BarHeight) + f.ToInch(f.BottomMargin);
    const double rowHeight = TBarcodePainter::MeasureStringSize(QStringLiteral("0"), font).height();
    // Justify becomes centre, since each group is drawn as one item; the above/below side of
    // CodeAlignment is kept.
    const int h = HorizontalPart(f.CodeAlignment) == 3 ? 0 : HorizontalPart(f.CodeAlignment);
    const TTextAlignment groupAlign = WithHorizontal(f.CodeAlignment, h);
    const bool hasAddOn = f.EanUpcSupplement != spNone;
    // Each item fills the column from x0 to x1 in one row; an empty piece, for example from a
    // short human-readable text, is skipped.
    auto item = [&](const QString& s, TTextAlignment a, double x0, double x1) {
        if (!s.isEmpty())
            TBarcodePainter::DrawTextItem(painter, s, a, f.ForeColor, font, QPointF(x0, y),
                                          QSizeF(x1 - x0, rowHeight), f.AntiAlias);
    };
    // The left slot spans the width q left of the bars' origin, and the right slot starts at
    // Part3StartPos and is q wide.
    const double slotLeft = -q;
    const double rightSlot = bars.Part3StartPos;
    const bool indicator = f.DisplayLightMarginIndicator;
    // UPC-A and UPC-E put the number-system digit in the left slot and the check digit in the
    // right slot. EAN-13 and ISBN put only the leading digit in the left slot. EAN-8 has no side
    // digits, only the optional indicators, and the right indicator is left out whenever an add-on
    // takes that side.
    switch (f.BarcodeSymbology) {
    case bsUpcA:
        item(text.mid(0, 1), taBelowLeft, slotLeft, 0);
        item(text.mid(1, 5), groupAlign, bars.Part1StartPos, bars.Part1StopPos);
        item(text.mid(6, 5), groupAlign, bars.Part2StartPos, bars.Part2StopPos);
        item(text.mid(11, 1), taBelowRight, rightSlot, rightSlot + q);
        break;
    case bsUpcE:
        item(text.mid(0, 1), taBelowLeft, slotLeft, 0);
        item(text.mid(1, 6), groupAlign, bars.Part1StartPos, bars.Part2StopPos);
        item(text.mid(7, 1), taBelowRight, rightSlot, rightSlot + q);
        break;
    case bsEan8:
        if (indicator)
            item(QStringLiteral("<"), taBelowLeft, slotLeft, 0);
        item(text.mid(0, 4), groupAlign, bars.Part1StartPos, bars.Part1StopPos);
        item(text.mid(4, 4), groupAlign, bars.Part2StartPos, bars.Part2StopPos);
        if (indicator && !hasAddOn)
            item(QStringLiteral(">"), taBelowRight, rightSlot, rightSlot + q);
        break;
    default: // EAN-13, ISBN
        item(text.mid(0, 1), taBelowLeft, slotLeft, 0);
        item(text.mid(1, 6), groupAlign, bars.Part1StartPos, bars.Part1StopPos);
        item(text.mid(7, 6), groupAlign, bars.Part2StartPos, bars.Part2StopPos);
        if (indicator && !hasAddOn)
            item(QStringLiteral(">"), taBelowRight, rightSlot, rightSlot + q);
        break;
    }
}

// Add-on digits above the lowered add-on bars, with the ">" indicator after them.
// `right` is the right edge of the text width, in the bars' coordinates.
void DrawAddOnDigits(QPainter* painter, const TBarcodeFactory& f, const QFont& codeFont,
                     double right) {
    if (f.EanUpcSupplement == spNone || f.EanUpcSupplementCode.isEmpty())
        return;
    // The digits stay within the width of the add-on bars below them.
    const QFont font = FontFittingWidths(
        codeFont, {{f.EanUpcSupplementCode, f.Bars.SupplementStopPos - f.Bars.SupplementStartPos}});
    const QSizeF digitSize = TBarcodePainter::MeasureStringSize(f.EanUpcSupplementCode, font);
    // The digits start one separation gap right of Part3StartPos. Their box ends at the add-on top
    // margin less TopMargin, which puts them in the space above the lowered add-on bars.
    const double x = f.Bars.Part3StartPos + f.ToInch(f.EanUpcSupplementSeparation);
    const double bottom = f.ToInch(f.EanUpcSupplementTopMargin) - f.ToInch(f.TopMargin);
    const double gt = CharWidth(QStringLiteral(">"), font);
    // The digits' width runs to `right` less two indicator widths and is clamped at 0. The
    // indicator, when shown, takes the last indicator width before `right`, leaving one indicator
    // width as a gap.
    const double width = std::max(0.0, right - x - 2 * gt);
    TBarcodePainter::DrawTextItem(painter, f.EanUpcSupplementCode, taAboveCenter, f.ForeColor, font,
                                  QPointF(x, bottom - digitSize.height()),
                                  QSizeF(width, digitSize.height()), f.AntiAlias);
    if (f.DisplayLightMarginIndicator)
        TBarcodePainter::DrawTextItem(painter, QStringLiteral(">"), taAboveLeft, f.ForeColor, font,
                                      QPointF(right - gt, bottom - digitSize.height()),
                                      QSizeF(gt, digitSize.height()), f.AntiAlias);
}

// Dot-grid state of the current thread, set only through TDotGridScope, so a scope affects only
// paints on its own thread.
thread_local bool tDotGrid = false;
thread_local int tBarReduction = 0;

// How a symbol is fitted to the dot grid: the scale that makes its modules whole dots.
struct TDotFit {
    bool On = false;
    double Kx = 1; // along the symbol's bars
    double Ky = 1; // along its rows
};

// The fit for a symbol drawn through `toDevice` (symbol inches -> device pixels); off when
// the symbol is not drawn square to the grid.
TDotFit FitToDots(const TBarList& bars, double module, const QTransform& toDevice) {
    // sx and sy are the device lengths of one symbol inch along each axis. Fitting stays off for a
    // degenerate transform and for any turn other than a quarter turn: "straight" has no cross
    // terms, while "turned" has only cross terms.
    TDotFit fit;
    const double sx = std::hypot(toDevice.m11(), toDevice.m12());
    const double sy = std::hypot(toDevice.m21(), toDevice.m22());
    if (sx <= 0 || sy <= 0)
        return fit;
    const double tolerance = 1e-9 * std::max(sx, sy);
    const bool straight =
        std::abs(toDevice.m12()) < tolerance && std::abs(toDevice.m21()) < tolerance;
    const bool turned =
        std::abs(toDevice.m11()) < tolerance && std::abs(toDevice.m22()) < tolerance;
    if (!straight && !turned)
        return fit;
    // Each axis is scaled to whole dots, at least one: a 1/96 in module at 300 dpi is 3.125 dots,
    // so Kx = 3 / 3.125 = 0.96. Along the rows the lowest bar height is used as the module.
    const double x = module * sx;
    const double y = LowestModule(bars) * sy;
    if (x <= 0 || y <= 0)
        return fit;
    fit.On = true;
    fit.Kx = std::max(1.0, std::round(x)) / x;
    fit.Ky = std::max(1.0, std::round(y)) / y;
    return fit;
}

// Fills the bars as whole device pixels: each edge mapped and put on the nearest pixel edge.
// Modules that are whole dots keep equal widths because they share one fractional offset.
void FillBarsOnGrid(QPainter* painter, const QList<QRectF>& rects, double module,
                    const QColor& color, int reduction) {
    // Edges within a tenth of a module of the module grid go onto it: finer steps, such as
    // the 1/13-module corrections of EAN/UPC characters, are below what dots can show.
    auto onGrid = [module](double x) {
        const double m = x / module;
        return std::abs(m - std::round(m)) < 0.1 ? std::round(m) * module : x;
    };
    // The device transform is read before resetTransform, so each rectangle can be mapped to
    // pixels by hand and filled in untransformed device coordinates.
    const QTransform toDevice = painter->deviceTransform();
    // A linear symbol's bars run across device x unless the symbol is turned.
    const bool barsAcrossX = std::abs(toDevice.m11()) >= std::abs(toDevice.m21());
    painter->save();
    painter->resetTransform();
    painter->setRenderHint(QPainter::Antialiasing, false);
    for (const QRectF& bar : rects) {
        const double left = onGrid(bar.left());
        const QRectF rect(left, bar.top(), onGrid(bar.right()) - left, bar.height());
        // Each edge is rounded on its own, so neighbouring bars that share an edge meet without a
        // gap or an overlap.
        const QRectF r = toDevice.mapRect(rect);
        const int x0 = static_cast<int>(std::lround(r.left()));
        int x1 = static_cast<int>(std::lround(r.right()));
        const int y0 = static_cast<int>(std::lround(r.top()));
        int y1 = static_cast<int>(std::lround(r.bottom()));
        if (reduction > 0) {
            // Taken off the bar's trailing edge, never below one dot.
            if (barsAcrossX)
                x1 = std::max(x0 + 1, x1 - reduction);
            else
                y1 = std::max(y0 + 1, y1 - reduction);
        }
        // A bar that rounds to no dots at all is skipped.
        if (x1 > x0 && y1 > y0)
            painter->fillRect(QRect(x0, y0, x1 - x0, y1 - y0), color);
    }
    painter->restore();
}

} // namespace

// Saves the thread's previous state so that nested scopes restore it; a negative reduction is
// stored as 0.
TDotGridScope::TDotGridScope(int barReductionDots)
    : FWasActive(tDotGrid), FWasReduction(tBarReduction) {
    tDotGrid = true;
    tBarReduction = std::max(0, barReductionDots);
}

TDotGridScope::~TDotGridScope() {
    tDotGrid = FWasActive;
    tBarReduction = FWasReduction;
}

bool DotGridActive() {
    return tDotGrid;
}

int DotGridBarReduction() {
    return tBarReduction;
}

// Dots per module, rounded and never below 1: 0.0104166 in at 203 dpi is 2.11 dots, so 2.
int ModuleDots(double moduleInch, double dpi) {
    return std::max(1, static_cast<int>(std::lround(moduleInch * dpi)));
}

// BarWidth is taken as the module width; when it is zero or negative, the narrowest bar of the
// last build stands in for it.
double ModuleWidthOf(const TBarcodeFactory& f) {
    const double module = f.ToInch(f.BarWidth);
    return module > 0 ? module : NarrowestModule(f.Bars.BarList);
}

// Widths up to 1e-9 count as zero and are ignored; an empty list or a list of zero-width bars
// gives 0.
double NarrowestModule(const TBarList& bars) {
    double narrowest = 0;
    for (const TBar& bar : bars)
        if (bar.FBarWidth > 1e-9 && (narrowest == 0 || bar.FBarWidth < narrowest))
            narrowest = bar.FBarWidth;
    return narrowest;
}

// Gives the row height that FitToDots uses, with the same 1e-9 threshold and the same 0 result for
// an empty list.
double LowestModule(const TBarList& bars) {
    double lowest = 0;
    for (const TBar& bar : bars)
        if (bar.FBarHeight > 1e-9 && (lowest == 0 || bar.FBarHeight < lowest))
            lowest = bar.FBarHeight;
    return lowest;
}

// A null factory gives a default QFont, which is not sized in text units.
QFont TBarcodePainter::GetCodeFont(const TBarcodeFactory* factory, double sizeScale) {
    return factory ? ScaledFont(factory->CodeFont, sizeScale) : QFont();
}

QFont TBarcodePainter::GetTextFont(const TBarcodeFactory* factory, double sizeScale) {
    return factory ? ScaledFont(factory->TextFont, sizeScale) : QFont();
}

// The width is the widest line's advance and the height is the font's line height times the line
// count, both divided by 1440 to give inches; empty text measures 0 by 0. Only '\n' separates
// lines here.
QSizeF TBarcodePainter::MeasureStringSize(const QString& text, const QFont& font, QSizeF) {
    if (text.isEmpty())
        return QSizeF(0, 0);
    const QFontMetricsF metrics(font);
    const QStringList lines = text.split(QLatin1Char('\n'));
    double width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return {width / kTextUnitsPerInch, metrics.height() * lines.size() / kTextUnitsPerInch};
}

void TBarcodePainter::DrawTextItem(QPainter* painter, const QString& text, TTextAlignment alignment,
                                   quint32 argb, const QFont& font, QPointF pos, QSizeF layout,
                                   bool antiAlias) {
    if (text.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::TextAntialiasing, antiAlias);
    // Justified text is drawn character by character and returns before the scaled transform below
    // is set up.
    if (HorizontalPart(alignment) == 3) {
        DrawJustified(painter, text, argb, font, pos, layout);
        painter->restore();
        return;
    }
    // A zero or negative layout height is replaced by the text's own measured height.
    if (layout.height() <= 0)
        layout.setHeight(MeasureStringSize(text, font).height());
    // pos and layout are in inches. After scaling by 1/1440, the font's pixel sizes come out in
    // inches, so the rectangle is multiplied by 1440 to match.
    painter->translate(pos);
    painter->scale(1.0 / kTextUnitsPerInch, 1.0 / kTextUnitsPerInch);
    painter->setFont(font);
    painter->setPen(Argb(argb));
    const QRectF rect(0, 0, layout.width() * kTextUnitsPerInch,
                      layout.height() * kTextUnitsPerInch);
    // The text is centred vertically in the layout; TextDontClip lets text wider than the layout
    // spill over instead of being cut.
    painter->drawText(rect, HorizontalFlag(alignment) | Qt::AlignVCenter | Qt::TextDontClip, text);
    painter->restore();
}

// A null factory or an empty bar list gives 0 by 0. A `size` with both sides positive replaces the
// bars' own size.
QSizeF TBarcodePainter::GetBarcodeSize(TBarcodeFactory* factory, double scale, QSizeF size) {
    if (!factory || factory->Bars.BarList.isEmpty())
        return QSizeF(0, 0);
    TBarcodeFactory& f = *factory;
    const TGPSizeF bars = f.Bars.BarsSize();
    double W = bars.Width;
    double H = bars.Height;
    if (size.width() > 0 && size.height() > 0) {
        W = size.width();
        H = size.height();
    }
    const TMargin& m = f.Margin;
    // Adds the left and right margins and QuietZoneForText on both sides, using the value the last
    // PaintBarcode stored. Bars of 1.0 in, margins of 0.1 in each and a quiet zone of 0.05 in give
    // 1.3 in at scale 1.
    double width = scale * (f.ToInch(m.Left()) + f.ToInch(m.Right()) + 2 * f.QuietZoneForText + W);
    double height = scale * (f.ToInch(m.Top()) + f.ToInch(m.Bottom()) + H);
    const double layoutWidth = W + (f.UseQuietZoneForText ? f.QuietZoneForText : 0);
    TextItems items = MeasureItems(f, layoutWidth);
    const double above = SpaceAbove(f, items);
    // TopMargin counts only when something sits above and BottomMargin only when something sits
    // below. The height of text below is not added here; GetHeightBelow returns it.
    if (above > 0)
        height += scale * (above + f.ToInch(f.TopMargin));
    if (AnythingBelow(f, items))
        height += scale * f.ToInch(f.BottomMargin);
    return {width, height};
}

// Returns the taller of the caption and the line placed below, measured at the bars' width, or 0
// when nothing is below.
double TBarcodePainter::GetHeightBelow(TBarcodeFactory* factory) {
    if (!factory || factory->Bars.BarList.isEmpty())
        return 0;
    const TBarcodeFactory& f = *factory;
    const TextItems items = MeasureItems(f, f.Bars.BarsSize().Width);
    double height = 0;
    if (!items.caption.isEmpty() && !IsAboveAlignment(f.TextAlignment))
        height = items.captionSize.height();
    if (!items.line.isEmpty() && !IsAboveAlignment(f.CodeAlignment))
        height = std::max(height, items.lineSize.height());
    return height;
}

// Light bars are dropped. A dark bar that starts exactly where the last kept rectangle ends, with
// the same top and height, extends that rectangle, so bars at 0..0.01 and 0.01..0.02 become one
// rectangle from 0 to 0.02. The comparison is exact, and only the last rectangle is checked, so
// the list's order matters.
QList<QRectF> MergedBarRects(const TBarList& bars) {
    QList<QRectF> rects;
    rects.reserve(bars.size());
    for (const TBar& bar : bars) {
        if (!bar.FIsBlackBar)
            continue;
        const QRectF rect(bar.FOffsetX, bar.FOffsetY, bar.FBarWidth, bar.FBarHeight);
        if (!rects.isEmpty()) {
            QRectF& last = rects.last();
            if (last.top() == rect.top() && last.height() == rect.height() &&
                last.right() == rect.left()) {
                last.setRight(rect.right());
                continue;
            }
        }
        rects.append(rect);
    }
    return rects;
}

void TBarcodePainter::PaintBarcode(TBarcodeFactory* factory, QPainter* painter, QPointF pos,
                                   QSizeF size) {
    if (!factory || !painter || factory->Bars.BarList.isEmpty())
        return;
    TBarcodeFactory& f = *factory;
    painter->save();

    const TGPSizeF barsSize = f.Bars.BarsSize();
    double W = barsSize.Width;
    double H = barsSize.Height;
    // T is the text width: the bars' width, widened below by the EAN/UPC text slots.
    double T = W;
    const QFont codeFont = GetCodeFont(&f);
    const QFont textFont = GetTextFont(&f);

    // Text slotCount beside EAN/UPC symbols; other symbols keep the quiet zone of the build.
    const int slotCount = f.GetQuietZones(0);
    // With guard bars on an EAN/UPC symbol, the quiet zone becomes text slots 1.2 digit widths
    // wide and is stored in the factory. For example, a zero 0.08 in wide gives q = 0.096, and two
    // slots widen T by 0.192.
    if (f.GuardBar && slotCount > 0) {
        const double q = 1.2 * CharWidth(QStringLiteral("0"), codeFont);
        f.QuietZoneForText = q;
        f.UseQuietZoneForText = true;
        T = W + slotCount * q;
        // With the data text above, the guard bar extension is reset through its setter, which
        // changes the factory's stored option.
        if (IsAboveAlignment(f.CodeAlignment) && f.GuardBarHeight != 0)
            f.SetGuardBarHeight(0);
    } else {
        // Otherwise the quiet zone is QuietZoneWidth, plus the bearer bar width when a frame is
        // drawn, so that the frame fits inside the widened zone.
        f.UseQuietZoneForText = false;
        f.QuietZoneForText =
            f.ToInch(f.QuietZoneWidth) +
            (f.HasBearerBar && f.BearerBarStyle == bbsFrame ? f.ToInch(f.BearerBarWidth) : 0);
    }
    double q = f.QuietZoneForText;
    const bool useQ = f.UseQuietZoneForText;

    TextItems items = MeasureItems(f, T);
    // An explicit size replaces the bars' size, and the bar height becomes the given height less
    // the data line's height.
    if (size.width() > 0 && size.height() > 0) {
        W = size.width();
        H = size.height() - items.lineSize.height();
        T = size.width();
    }

    const TMargin& m = f.Margin;
    // Margins are applied before rotation, so the turn moves only the symbol and its text.
    painter->translate(pos.x() + f.ToInch(m.Left()), pos.y() + f.ToInch(m.Top()));

    if (f.RotateDegree != rdNone) {
        // The unrotated size at scale 1, less the margins, is used to translate the turned symbol
        // back into the positive quadrant: for 90° the origin moves right by the unrotated height.
        // Any value other than 90 or 180 is treated as 270.
        const QSizeF whole = GetBarcodeSize(&f, 1.0, size);
        const double mh = f.ToInch(m.Left()) + f.ToInch(m.Right());
        const double mv = f.ToInch(m.Top()) + f.ToInch(m.Bottom());
        switch (f.RotateDegree) {
        case rdDegree90:
            painter->translate(whole.height() - mv, 0);
            painter->rotate(90);
            break;
        case rdDegree180:
            painter->translate(whole.width() - mh, whole.height() - mv);
            painter->rotate(180);
            break;
        default:
            painter->translate(0, whole.width() - mh);
            painter->rotate(270);
            break;
        }
    }

    // On a dot grid the symbol is scaled so that its modules are whole dots, and its quiet
    // zone is made whole modules. MaxiCode's hexagons cannot follow a grid.
    const bool maxi = f.BarcodeSymbology == bsMaxiCode;
    TDotFit dots;
    if (DotGridActive() && !maxi) {
        dots = FitToDots(f.Bars.BarList, ModuleWidthOf(f), painter->deviceTransform());
        if (dots.On) {
            painter->scale(dots.Kx, dots.Ky);
            // The quiet zone is rounded to whole modules, e.g. 0.11 in with a 0.05 in module
            // becomes 0.10 in.
            q = std::round(q / ModuleWidthOf(f)) * ModuleWidthOf(f);
        }
    }

    // Text above and below spans the same columns as the bars plus their text slotCount.
    const double aboveX = useQ ? 0 : q;
    // Text above is drawn before the shift by q and text below after it, so the same columns need
    // different x. With text slots the text starts at the left slot (0 above, -q below); without
    // them it starts at the bars (q above, 0 below).
    const double belowX = useQ ? -q : 0;
    const bool isbt = f.BarcodeSymbology == bsIsbt128;
    const bool eanUpc = f.IsEanUpcSymbology;

    // Items above the bars.
    const double above = SpaceAbove(f, items);
    if (!items.caption.isEmpty() && IsAboveAlignment(f.TextAlignment))
        DrawTextItem(painter, items.caption, f.TextAlignment, f.TextForeColor, textFont,
                     QPointF(aboveX, 0), QSizeF(T, items.captionSize.height()), f.AntiAlias);
    if (!items.line.isEmpty() && IsAboveAlignment(f.CodeAlignment)) {
        if (isbt) {
            DrawIsbtLine(painter, f, items.line, codeFont, q, 0, W);
        } else if (eanUpc) {
            // The EAN/UPC line above spans the main symbol up to Part3StartPos; the add-on digits
            // are drawn separately by DrawAddOnDigits.
            DrawTextItem(painter, items.line, f.CodeAlignment, f.ForeColor, codeFont, QPointF(q, 0),
                         QSizeF(f.Bars.Part3StartPos, items.lineSize.height()), f.AntiAlias);
            if (f.DisplayLightMarginIndicator && f.BarcodeSymbology == bsEan8 &&
                f.EanUpcSupplement == spNone)
                DrawTextItem(painter, QStringLiteral(">"), taAboveRight, f.ForeColor, codeFont,
                             QPointF(q + f.Bars.Part3StartPos, 0),
                             QSizeF(q, items.lineSize.height()), f.AntiAlias);
        } else {
            DrawTextItem(painter, items.line, f.CodeAlignment, f.ForeColor, codeFont,
                         QPointF(aboveX, 0), QSizeF(T, items.lineSize.height()), f.AntiAlias);
        }
    }
    // A is how far below the top the bars start: the space above plus TopMargin, or 0 when nothing
    // is above.
    const double A = above > 0 ? above + f.ToInch(f.TopMargin) : 0;

    painter->translate(q, A);
    // Right edge of the text width (the right text slot included), seen from the bars.
    const double textRight = useQ ? T - q : T;

    // Bars.
    const QColor barColor = f.PaintErrorSign ? QColor::fromRgba(0xFFC0C0C0u) : Argb(f.BarColor);
    painter->setPen(Qt::NoPen);
    painter->setBrush(barColor);
    if (dots.On) {
        // Bar reduction on the grid is not applied to symbologies for which QuietZoneOnAllSides is
        // true.
        const int reduction = QuietZoneOnAllSides(f.BarcodeSymbology) ? 0 : tBarReduction;
        FillBarsOnGrid(painter, MergedBarRects(f.Bars.BarList), ModuleWidthOf(f), barColor,
                       reduction);
    } else if (maxi) {
        // Each MaxiCode module is a hexagon placed at the dark bar's offset; the bar's own width
        // and height are not used.
        for (const TBar& bar : f.Bars.BarList)
            if (bar.FIsBlackBar)
                DrawMaxiCodeModule(painter, bar.FOffsetX, bar.FOffsetY);
    } else {
        // One call for the whole symbol, with runs of touching modules of a row as one
        // rectangle: a PDF gets one fill instead of hundreds of separately set-up ones.
        const QList<QRectF> rects = MergedBarRects(f.Bars.BarList);
        painter->drawRects(rects.constData(), int(rects.size()));
    }
    if (maxi)
        DrawMaxiCodeBullseye(painter, barColor);
    // The error sign is drawn over the bars, at the bars' origin.
    if (f.PaintErrorSign)
        DrawErrorSign(painter);

    // With the data line above, the add-on digits are drawn here; with it below, they follow the
    // digit groups.
    if (eanUpc && IsAboveAlignment(f.CodeAlignment) && !items.line.isEmpty())
        DrawAddOnDigits(painter, f, codeFont, textRight);

    // Items below the bars.
    double belowY = H;
    if (AnythingBelow(f, items))
        belowY += f.ToInch(f.BottomMargin);
    if (!items.caption.isEmpty() && !IsAboveAlignment(f.TextAlignment))
        DrawTextItem(painter, items.caption, f.TextAlignment, f.TextForeColor, textFont,
                     QPointF(belowX, belowY), QSizeF(T, items.captionSize.height()), f.AntiAlias);
    if (!items.line.isEmpty() && !IsAboveAlignment(f.CodeAlignment)) {
        if (isbt) {
            DrawIsbtLine(painter, f, items.line, codeFont, belowX, belowY, T);
        } else if (eanUpc && f.GuardBar && f.HumanReadableText.trimmed().isEmpty()) {
            DrawEanUpcGroups(painter, f, codeFont, q);
            DrawAddOnDigits(painter, f, codeFont, textRight);
        } else {
            DrawTextItem(painter, items.line, f.CodeAlignment, f.ForeColor, codeFont,
                         QPointF(belowX, belowY), QSizeF(T, items.lineSize.height()), f.AntiAlias);
        }
    }

    // Bearer bars.
    const double bw = f.ToInch(f.BearerBarWidth);
    // A pen is centred on its path, so every bearer line is offset by half its width to stay
    // within the bars' height. The frame and the horizontal bars both extend over the quiet zone
    // on each side.
    if (f.HasBearerBar && f.BearerBarStyle != bbsNone && bw > 0) {
        QPen pen(Argb(f.BarColor), bw);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        if (f.BearerBarStyle == bbsFrame) {
            painter->drawRect(QRectF(bw / 2 - q, bw / 2, W + 2 * q - bw, H - bw));
        } else {
            painter->drawLine(QPointF(-q, bw / 2), QPointF(W + q, bw / 2));
            painter->drawLine(QPointF(-q, H - bw / 2), QPointF(W + q, H - bw / 2));
        }
    }
    // Restores all translations, rotations and scales, so the caller's painter is unchanged; the
    // quiet-zone fields written into the factory above stay set.
    painter->restore();
}

} // namespace strellis::barcode
