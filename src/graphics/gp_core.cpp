#include "graphics/gp.h"

#include <QtMath>

#include <cmath>

namespace strellis {

TARGB MakeARGB(uint32_t colorRef, uint8_t alpha) {
    const uint32_t r = colorRef & 0xFF;
    const uint32_t g = (colorRef >> 8) & 0xFF;
    const uint32_t b = (colorRef >> 16) & 0xFF;
    return (uint32_t(alpha) << 24) | (r << 16) | (g << 8) | b;
}

QColor ArgbToQColor(TARGB argb) {
    return QColor((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, (argb >> 24) & 0xFF);
}

TARGB QColorToArgb(const QColor& c) {
    return (uint32_t(c.alpha()) << 24) | (uint32_t(c.red()) << 16) | (uint32_t(c.green()) << 8) |
           uint32_t(c.blue());
}

TGPUnit GdiPageUnit(TUnitType unit) {
    switch (unit) {
    case Millimeter:
    case Centimeter:
        return UnitMillimeter;
    case Pt:
        return UnitPoint;
    case Pixel:
        return UnitDisplay;
    case Inch:
    default:
        return UnitInch;
    }
}

double DevicePixelsPerUnit(TGPUnit unit, double dpi) {
    switch (unit) {
    case UnitInch:
        return dpi;
    case UnitMillimeter:
        return dpi / 25.4;
    case UnitPoint:
        return dpi / 72.0;
    case UnitDocument:
        return dpi / 300.0;
    case UnitDisplay:
        // A display pixel is one screen pixel; on a finer device it spans dpi / screen dpi.
        return dpi / ScreenPixelsPerInch();
    case UnitWorld:
    case UnitPixel:
    default:
        return 1.0;
    }
}

// ---------------------------------------------------------------------------------------------

void TGPMatrix::Translate(float dx, float dy, TMatrixOrder order) {
    if (order == MatrixOrderPrepend)
        FTransform = QTransform::fromTranslate(dx, dy) * FTransform;
    else
        FTransform = FTransform * QTransform::fromTranslate(dx, dy);
}

void TGPMatrix::Rotate(float angle, TMatrixOrder order) {
    QTransform r;
    r.rotate(angle);
    FTransform = order == MatrixOrderPrepend ? r * FTransform : FTransform * r;
}

void TGPMatrix::Scale(float sx, float sy, TMatrixOrder order) {
    const QTransform s = QTransform::fromScale(sx, sy);
    FTransform = order == MatrixOrderPrepend ? s * FTransform : FTransform * s;
}

void TGPMatrix::Multiply(const TGPMatrix& m, TMatrixOrder order) {
    FTransform =
        order == MatrixOrderPrepend ? m.FTransform * FTransform : FTransform * m.FTransform;
}

bool TGPMatrix::Invert() {
    bool ok = false;
    QTransform inv = FTransform.inverted(&ok);
    if (ok)
        FTransform = inv;
    return ok;
}

TGPPointF TGPMatrix::TransformPoint(TGPPointF p) const {
    const QPointF q = FTransform.map(QPointF(p.X, p.Y));
    return TGPPointF(float(q.x()), float(q.y()));
}

void TGPMatrix::TransformPoints(std::vector<TGPPointF>& points) const {
    for (auto& p : points)
        p = TransformPoint(p);
}

// ---------------------------------------------------------------------------------------------

QPen TGPPen::ToQPen() const {
    QPen pen(ArgbToQColor(Color));
    // Width 0 draws one device pixel, as a cosmetic pen does.
    pen.setWidthF(Width);
    pen.setCosmetic(Width <= 0);
    auto cap = [](TLineCapType c) {
        switch (c) {
        case CapRound:
            return Qt::RoundCap;
        case CapSquare:
            return Qt::SquareCap;
        default:
            return Qt::FlatCap;
        }
    };
    // Qt has one cap for both ends; the start cap decides unless it is flat.
    pen.setCapStyle(StartCap != CapFlat && StartCap != CapTriangle ? cap(StartCap) : cap(EndCap));
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    // GDI dash patterns, in pen widths: dash 3 on 1 off, dot 1 on 1 off.
    QList<qreal> dashes;
    switch (DashStyle) {
    case DashStyleDash:
        dashes = {3, 1};
        break;
    case DashStyleDot:
        dashes = {1, 1};
        break;
    case DashStyleDashDot:
        dashes = {3, 1, 1, 1};
        break;
    case DashStyleDashDotDot:
        dashes = {3, 1, 1, 1, 1, 1};
        break;
    case DashStyleCustom:
        for (float d : DashPattern)
            dashes.push_back(d > 0 ? d : 1);
        if (dashes.size() % 2)
            dashes.push_back(dashes.back());
        break;
    default:
        break;
    }
    if (!dashes.isEmpty()) {
        // Round and square caps lengthen every dash; shorten them back as GDI+ does.
        if (pen.capStyle() != Qt::FlatCap) {
            for (int i = 0; i < dashes.size(); i += 2) {
                dashes[i] = std::max<qreal>(0.01, dashes[i] - 1);
                dashes[i + 1] += 1;
            }
        }
        pen.setDashPattern(dashes);
    }
    return pen;
}

} // namespace strellis
