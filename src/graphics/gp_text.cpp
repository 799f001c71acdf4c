#include "graphics/gp.h"
#include "graphics/gp_text_layout.h"

#include <QFontDatabase>
#include <QFontMetricsF>

#include <cmath>

namespace strellis {

namespace detail {

TextBlock LayoutText(const QString& text, const QFont& font, double boxW, double boxH,
                     const TGPStringFormat& format) {
    TextBlock b;
    b.text = text;
    b.text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    b.text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    b.text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    b.layout = std::make_unique<QTextLayout>(b.text, font);
    QTextOption opt;
    const bool wrap = !format.NoWrap() && boxW > 0;
    opt.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    b.layout->setTextOption(opt);
    b.layout->setCacheEnabled(true);
    b.layout->beginLayout();
    double y = 0;
    while (true) {
        QTextLine line = b.layout->createLine();
        if (!line.isValid())
            break;
        if (wrap)
            line.setLineWidth(boxW);
        else
            line.setLineWidth(1e7);
        line.setPosition(QPointF(0, y));
        y += line.height();
        const bool trailing = format.FormatFlags & StringFormatFlagsMeasureTrailingSpaces;
        b.width =
            std::max(b.width, trailing ? line.naturalTextWidth() + 0.0 : line.naturalTextWidth());
        b.lines.push_back(line);
    }
    b.layout->endLayout();
    b.height = y;
    b.boxW = boxW > 0 ? boxW : b.width;
    b.boxH = boxH > 0 ? boxH : b.height;
    double dy = 0;
    if (format.LineAlignment == StringAlignmentCenter)
        dy = (b.boxH - b.height) / 2;
    else if (format.LineAlignment == StringAlignmentFar)
        dy = b.boxH - b.height;
    for (const QTextLine& line : b.lines) {
        const double lw = line.naturalTextWidth();
        double dx = 0;
        if (format.Alignment == StringAlignmentCenter)
            dx = (b.boxW - lw) / 2;
        else if (format.Alignment == StringAlignmentFar)
            dx = b.boxW - lw;
        b.offsets.emplace_back(dx, line.y() + dy);
    }
    return b;
}

} // namespace detail

// ---------------------------------------------------------------------------------------------

TGPFontFamily::TGPFontFamily(const QString& name) : FName(name), FAvailable(Exists(name)) {}

bool TGPFontFamily::Exists(const QString& name) {
    if (name.isEmpty())
        return false;
    const QStringList families = QFontDatabase::families();
    for (const QString& f : families)
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString TGPFontFamily::GenericSansSerif() {
    static const QString name = [] {
        for (const char* candidate : {"DejaVu Sans", "Liberation Sans", "Arial", "Noto Sans"})
            if (Exists(QString::fromLatin1(candidate)))
                return QString::fromLatin1(candidate);
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return name;
}

QString TGPFontFamily::Resolve(const QString& name) {
    return Exists(name) ? name : GenericSansSerif();
}

TGPFont::TGPFont(const QString& family, float emSize, int style, TGPUnit unit)
    : FFamily(family), FActual(TGPFontFamily::Resolve(family)), FSize(emSize), FStyle(style),
      FUnit(unit) {}

QFont TGPFont::ToQFont(double pixelSize) const {
    QFont f(FActual.isEmpty() ? TGPFontFamily::GenericSansSerif() : FActual);
    f.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    f.setBold(FStyle & FontStyleBold);
    f.setItalic(FStyle & FontStyleItalic);
    f.setUnderline(FStyle & FontStyleUnderline);
    f.setStrikeOut(FStyle & FontStyleStrikeout);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

// ---------------------------------------------------------------------------------------------

double TGPGraphics::FontEmSizeInWorld(const TGPFont& font) const {
    if (font.Unit() == UnitWorld)
        return font.Size();
    const double page = DevicePixelsPerUnit(FPageUnit, FDpi) * FPageScale;
    if (page <= 0)
        return 0;
    return font.Size() * DevicePixelsPerUnit(font.Unit(), FDpi) / page;
}

void TGPGraphics::DrawString(const QString& text, const TGPFont& font, const TGPRectF& layout,
                             const TGPStringFormat& format, const TGPBrush& brush) {
    const double em = FontEmSizeInWorld(font);
    if (text.isEmpty() || em <= 0)
        return;
    const double s = em / detail::kTextReferenceSize;
    const QFont qf = font.ToQFont(detail::kTextReferenceSize);
    detail::TextBlock b = detail::LayoutText(text, qf, layout.Width > 0 ? layout.Width / s : 0,
                                             layout.Height > 0 ? layout.Height / s : 0, format);
    FPainter->save();
    if (layout.Width > 0 && layout.Height > 0 && !(format.FormatFlags & StringFormatFlagsNoClip))
        FPainter->setClipRect(layout.ToQ(), Qt::IntersectClip);
    QTransform t = QTransform::fromScale(s, s) * QTransform::fromTranslate(layout.X, layout.Y) *
                   DeviceFromWorld();
    FPainter->setTransform(t);
    QPen pen;
    if (brush.Kind == BrushSolid)
        pen = QPen(ArgbToQColor(brush.Color));
    else
        pen = QPen(brush.ToQBrush(t, FDpi), 0);
    FPainter->setPen(pen);
    FPainter->setFont(qf);
    for (size_t i = 0; i < b.lines.size(); ++i)
        b.lines[i].draw(FPainter, b.offsets[i] - QPointF(0, b.lines[i].y()));
    FPainter->restore();
    Apply();
}

TGPRectF TGPGraphics::MeasureString(const QString& text, const TGPFont& font,
                                    const TGPRectF& layout, const TGPStringFormat& format,
                                    int* charactersFitted, int* linesFilled) {
    const double em = FontEmSizeInWorld(font);
    if (charactersFitted)
        *charactersFitted = 0;
    if (linesFilled)
        *linesFilled = 0;
    if (em <= 0)
        return TGPRectF(layout.X, layout.Y, 0, 0);
    const double s = em / detail::kTextReferenceSize;
    const QFont qf = font.ToQFont(detail::kTextReferenceSize);
    detail::TextBlock b = detail::LayoutText(text, qf, layout.Width > 0 ? layout.Width / s : 0,
                                             layout.Height > 0 ? layout.Height / s : 0, format);
    if (b.lines.empty()) {
        // An empty string still measures one line high.
        QFontMetricsF fm(qf);
        return TGPRectF(layout.X, layout.Y, 0, float(fm.height() * s));
    }
    double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
    int chars = 0, count = 0;
    for (size_t i = 0; i < b.lines.size(); ++i) {
        const QTextLine& l = b.lines[i];
        const QPointF o = b.offsets[i];
        if (layout.Height > 0 && count > 0 && o.y() + l.height() > b.boxH + 1e-6)
            break;
        left = std::min(left, o.x());
        right = std::max(right, o.x() + l.naturalTextWidth());
        top = std::min(top, o.y());
        bottom = std::max(bottom, o.y() + l.height());
        chars += l.textLength();
        ++count;
    }
    if (charactersFitted)
        *charactersFitted = std::min<int>(chars, int(text.size()));
    if (linesFilled)
        *linesFilled = count;
    return TGPRectF(float(layout.X + left * s), float(layout.Y + top * s),
                    float((right - left) * s), float((bottom - top) * s));
}

std::vector<TGPRectF> TGPGraphics::MeasureCharacterRanges(const QString& text, const TGPFont& font,
                                                          const TGPRectF& layout,
                                                          const TGPStringFormat& format) {
    std::vector<TGPRectF> out;
    const double em = FontEmSizeInWorld(font);
    const double s = em > 0 ? em / detail::kTextReferenceSize : 0;
    const QFont qf = font.ToQFont(detail::kTextReferenceSize);
    detail::TextBlock b;
    if (s > 0)
        b = detail::LayoutText(text, qf, layout.Width > 0 ? layout.Width / s : 0,
                               layout.Height > 0 ? layout.Height / s : 0, format);
    for (const TCharacterRange& r : format.MeasurableCharacterRanges) {
        double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
        const int first = r.First, last = r.First + r.Length;
        for (size_t i = 0; i < b.lines.size(); ++i) {
            const QTextLine& l = b.lines[i];
            const int ls = l.textStart(), le = l.textStart() + l.textLength();
            const int a = std::max(first, ls), e = std::min(last, le);
            if (a >= e)
                continue;
            const double x1 = l.cursorToX(a), x2 = l.cursorToX(e);
            const QPointF o = b.offsets[i];
            left = std::min(left, o.x() + std::min(x1, x2));
            right = std::max(right, o.x() + std::max(x1, x2));
            top = std::min(top, o.y());
            bottom = std::max(bottom, o.y() + l.height());
        }
        if (left > right)
            out.emplace_back(layout.X, layout.Y, 0, 0);
        else
            out.emplace_back(float(layout.X + left * s), float(layout.Y + top * s),
                             float((right - left) * s), float((bottom - top) * s));
    }
    return out;
}

} // namespace strellis
