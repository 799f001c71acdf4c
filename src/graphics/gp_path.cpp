#include "graphics/gp.h"
#include "graphics/gp_text_layout.h"

#include <QPainterPathStroker>
#include <QTextLayout>

#include <cmath>

namespace strellis {

TGPPath::TGPPath(TFillMode mode) : FMode(mode) {
    FPath.setFillRule(mode == FillModeAlternate ? Qt::OddEvenFill : Qt::WindingFill);
}

void TGPPath::SetFillMode(TFillMode mode) {
    FMode = mode;
    FPath.setFillRule(mode == FillModeAlternate ? Qt::OddEvenFill : Qt::WindingFill);
}

void TGPPath::JoinTo(QPointF p) {
    if (FFigureOpen)
        FPath.lineTo(p);
    else
        FPath.moveTo(p);
    FFigureOpen = true;
}

void TGPPath::AddLine(float x1, float y1, float x2, float y2) {
    JoinTo(QPointF(x1, y1));
    FPath.lineTo(x2, y2);
}

void TGPPath::AddLines(const std::vector<TGPPointF>& points) {
    if (points.empty())
        return;
    JoinTo(points[0].ToQ());
    for (size_t i = 1; i < points.size(); ++i)
        FPath.lineTo(points[i].ToQ());
}

void TGPPath::AddPolygon(const std::vector<TGPPointF>& points) {
    if (points.size() < 2)
        return;
    FPath.moveTo(points[0].ToQ());
    for (size_t i = 1; i < points.size(); ++i)
        FPath.lineTo(points[i].ToQ());
    FPath.closeSubpath();
    FFigureOpen = false;
}

void TGPPath::AddRectangle(const TGPRectF& rect) {
    FPath.addRect(rect.ToQ());
    FFigureOpen = false;
}

void TGPPath::AddEllipse(const TGPRectF& rect) {
    FPath.addEllipse(rect.ToQ());
    FFigureOpen = false;
}

void TGPPath::AddBezier(TGPPointF p1, TGPPointF p2, TGPPointF p3, TGPPointF p4) {
    JoinTo(p1.ToQ());
    FPath.cubicTo(p2.ToQ(), p3.ToQ(), p4.ToQ());
}

void TGPPath::AddBeziers(const std::vector<TGPPointF>& points) {
    if (points.empty())
        return;
    JoinTo(points[0].ToQ());
    for (size_t i = 1; i + 2 < points.size(); i += 3)
        FPath.cubicTo(points[i].ToQ(), points[i + 1].ToQ(), points[i + 2].ToQ());
}

std::vector<TGPPointF> CardinalToBezier(const std::vector<TGPPointF>& pts, float tension,
                                        bool closed) {
    std::vector<TGPPointF> out;
    const size_t n = pts.size();
    if (n < 2)
        return out;
    // The control points lie along the chord of the neighbours, scaled by the tension; the
    // factor 0.3 matches the GDI curves (tension 0.5 is close to a Catmull-Rom spline).
    const float k = 0.3f * tension;
    auto at = [&](long i) -> TGPPointF {
        if (closed)
            return pts[size_t((i % long(n) + long(n)) % long(n))];
        return pts[size_t(std::clamp<long>(i, 0, long(n) - 1))];
    };
    const size_t segments = closed ? n : n - 1;
    out.push_back(pts[0]);
    for (size_t i = 0; i < segments; ++i) {
        const TGPPointF p0 = at(long(i) - 1), p1 = at(long(i)), p2 = at(long(i) + 1),
                        p3 = at(long(i) + 2);
        out.emplace_back(p1.X + k * (p2.X - p0.X), p1.Y + k * (p2.Y - p0.Y));
        out.emplace_back(p2.X - k * (p3.X - p1.X), p2.Y - k * (p3.Y - p1.Y));
        out.push_back(p2);
    }
    return out;
}

void TGPPath::AddCurve(const std::vector<TGPPointF>& points, float tension) {
    if (points.size() < 2)
        return;
    AddBeziers(CardinalToBezier(points, tension, false));
}

void TGPPath::AddClosedCurve(const std::vector<TGPPointF>& points, float tension) {
    if (points.size() < 2)
        return;
    const auto bz = CardinalToBezier(points, tension, true);
    FPath.moveTo(bz[0].ToQ());
    for (size_t i = 1; i + 2 < bz.size(); i += 3)
        FPath.cubicTo(bz[i].ToQ(), bz[i + 1].ToQ(), bz[i + 2].ToQ());
    FPath.closeSubpath();
    FFigureOpen = false;
}

void TGPPath::AddString(const QString& text, const TGPFontFamily& family, int style, float emSize,
                        const TGPRectF& layout, const TGPStringFormat& format) {
    if (text.isEmpty() || emSize <= 0)
        return;
    // Lay the text out at a reference size, then scale its outline to the em size.
    const double s = emSize / detail::kTextReferenceSize;
    const QFont qf =
        TGPFont(family.Name(), 1, style, UnitPixel).ToQFont(detail::kTextReferenceSize);
    detail::TextBlock b = detail::LayoutText(text, qf, layout.Width > 0 ? layout.Width / s : 0,
                                             layout.Height > 0 ? layout.Height / s : 0, format);
    QPainterPath out;
    for (size_t i = 0; i < b.lines.size(); ++i) {
        const QTextLine& line = b.lines[i];
        QString part = b.text.mid(line.textStart(), line.textLength());
        part.remove(QChar::LineSeparator);
        out.addText(b.offsets[i] + QPointF(0, line.ascent()), qf, part);
    }
    QTransform m = QTransform::fromScale(s, s) * QTransform::fromTranslate(layout.X, layout.Y);
    FPath.addPath(m.map(out));
    FFigureOpen = false;
}

void TGPPath::AddPath(const TGPPath& other, bool connect) {
    if (connect && FFigureOpen && !other.FPath.isEmpty()) {
        const auto e = other.FPath.elementAt(0);
        FPath.lineTo(e.x, e.y);
    }
    FPath.addPath(other.FPath);
    FFigureOpen = other.FFigureOpen;
}

void TGPPath::StartFigure() {
    FFigureOpen = false;
}

void TGPPath::CloseFigure() {
    FPath.closeSubpath();
    FFigureOpen = false;
}

void TGPPath::CloseAllFigures() {
    QPainterPath closed;
    closed.setFillRule(FPath.fillRule());
    for (const QPolygonF& poly : FPath.toSubpathPolygons()) {
        closed.addPolygon(poly);
        closed.closeSubpath();
    }
    FPath = closed;
    FFigureOpen = false;
}

void TGPPath::Reset() {
    FPath.clear();
    FPath.setFillRule(FMode == FillModeAlternate ? Qt::OddEvenFill : Qt::WindingFill);
    FFigureOpen = false;
}

void TGPPath::Transform(const TGPMatrix& matrix) {
    const Qt::FillRule rule = FPath.fillRule();
    FPath = matrix.ToQ().map(FPath);
    FPath.setFillRule(rule);
}

TGPRectF TGPPath::GetBounds() const {
    return TGPRectF::FromQ(FPath.boundingRect());
}

bool TGPPath::IsVisible(float x, float y) const {
    if (FPath.isEmpty())
        return false;
    // Qt's contains() fills implicitly closed figures, as GDI+ does.
    return FPath.contains(QPointF(x, y));
}

bool TGPPath::IsOutlineVisible(float x, float y, const TGPPen& pen) const {
    if (FPath.isEmpty())
        return false;
    QPainterPathStroker stroker;
    stroker.setWidth(pen.Width > 0 ? pen.Width : 0.001);
    const QPen qp = pen.ToQPen();
    stroker.setCapStyle(qp.capStyle() == Qt::FlatCap &&
                                (pen.StartCap == CapTriangle || pen.EndCap == CapTriangle)
                            ? Qt::SquareCap
                            : qp.capStyle());
    stroker.setJoinStyle(Qt::MiterJoin);
    // Dashes do not matter for hit testing: the gaps of a dashed outline still count.
    QPainterPath stroke = stroker.createStroke(FPath);
    stroke.setFillRule(Qt::WindingFill);
    return stroke.contains(QPointF(x, y));
}

std::vector<TGPPath::OpenEnd> TGPPath::OpenEnds() const {
    std::vector<OpenEnd> ends;
    const int n = FPath.elementCount();
    int start = 0;
    auto unit = [](QPointF v) {
        const double l = std::hypot(v.x(), v.y());
        return l > 0 ? v / l : QPointF(1, 0);
    };
    auto flush = [&](int first, int last) {
        if (last <= first)
            return;
        const QPointF a(FPath.elementAt(first).x, FPath.elementAt(first).y);
        const QPointF b(FPath.elementAt(last).x, FPath.elementAt(last).y);
        if (a == b)
            return; // closed figure
        const QPointF a1(FPath.elementAt(first + 1).x, FPath.elementAt(first + 1).y);
        const QPointF b1(FPath.elementAt(last - 1).x, FPath.elementAt(last - 1).y);
        ends.push_back({a, unit(a - a1)});
        ends.push_back({b, unit(b - b1)});
    };
    for (int i = 1; i <= n; ++i) {
        if (i == n || FPath.elementAt(i).isMoveTo()) {
            flush(start, i - 1);
            start = i;
        }
    }
    return ends;
}

} // namespace strellis
