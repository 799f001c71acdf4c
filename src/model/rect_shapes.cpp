#include "model/rect_shapes.h"

#include <algorithm>

namespace strellis {

TRectangle::TRectangle() {
    FGraphName = QStringLiteral("TRectangle");
    AddOutlineSnaps();
}

TGPRectF TRectangle::HandleRectLTRB() const {
    const double l = HandleX(QStringLiteral("lefttop")), t = HandleY(QStringLiteral("lefttop"));
    const double r = HandleX(QStringLiteral("rightbottom")),
                 b = HandleY(QStringLiteral("rightbottom"));
    return TGPRectF(float(l), float(t), float(r - l), float(b - t));
}

void TRectangle::DrawGraph(TGPGraphics& g) {
    const TGPRectF r = HandleRectLTRB();
    g.FillRectangle(FFill.GetBrush(r), r);
    g.DrawRectangle(FBorder.GetPen(), r);
}

void TRectangle::DrawGraphToPath(TGPPath& path) {
    path.AddRectangle(HandleRectLTRB());
}

bool TRectangle::PtOnGraph(double x, double y) {
    return x >= 0 && x <= FWidth && y >= 0 && y <= FHeight;
}

// ---------------------------------------------------------------------------------------------

TRoundRect::TRoundRect() {
    FGraphName = QStringLiteral("TRoundRect");
    // The radius handle goes before the outline snaps.
    FCtrlHandles.Clear();
    CreateStandardHandles();
    TCtrlHandle* rad = FCtrlHandles.Add(QStringLiteral("radpoint"), pkCtrlHandle, 0.25, 1);
    rad->MoveStyle = msHorizontal;
    AddOutlineSnaps();
}

double TRoundRect::CornerSize() const {
    const double q = HandleX(QStringLiteral("radpoint"));
    const double l = HandleX(QStringLiteral("lefttop")), r = HandleX(QStringLiteral("righttop"));
    double c = q <= FWidth / 2 ? q - l : r - q;
    c = std::max(c, 0.0);
    const TGPRectF box = HandleRectLTRB();
    c = std::min(c, double(box.Width) / 2);
    c = std::min(c, double(box.Height) / 2);
    return c;
}

void TRoundRect::DrawGraphToPath(TGPPath& path) {
    const double r = CornerSize(), k = 0.4 * r;
    auto pt = [](double x, double y) { return TGPPointF(float(x), float(y)); };
    const double x1 = HandleX(QStringLiteral("lefttop")), y1 = HandleY(QStringLiteral("lefttop"));
    const double x2 = HandleX(QStringLiteral("righttop")), y2 = HandleY(QStringLiteral("righttop"));
    const double x3 = HandleX(QStringLiteral("rightbottom")),
                 y3 = HandleY(QStringLiteral("rightbottom"));
    const double x4 = HandleX(QStringLiteral("leftbottom")),
                 y4 = HandleY(QStringLiteral("leftbottom"));
    path.StartFigure();
    path.AddBezier(pt(x1, y1 + r), pt(x1, y1 + k), pt(x1 + k, y1), pt(x1 + r, y1));
    path.AddBezier(pt(x2 - r, y2), pt(x2 - k, y2), pt(x2, y2 + k), pt(x2, y2 + r));
    path.AddBezier(pt(x3, y3 - r), pt(x3, y3 - k), pt(x3 - k, y3), pt(x3 - r, y3));
    path.AddBezier(pt(x4 + r, y4), pt(x4 + k, y4), pt(x4, y4 - k), pt(x4, y4 - r));
    path.CloseFigure();
}

void TRoundRect::DrawGraph(TGPGraphics& g) {
    TGPPath path;
    DrawGraphToPath(path);
    g.FillPath(FFill.GetBrush(HandleRectLTRB()), path);
    g.DrawPath(FBorder.GetPen(), path);
}

bool TRoundRect::PtOnGraph(double x, double y) {
    TGPPath path;
    DrawGraphToPath(path);
    return path.IsVisible(float(x), float(y)) ||
           path.IsOutlineVisible(float(x), float(y), FBorder.GetPen());
}

// ---------------------------------------------------------------------------------------------

TEllipse::TEllipse() {
    FGraphName = QStringLiteral("TEllipse");
}

void TEllipse::DrawGraphToPath(TGPPath& path) {
    path.AddEllipse(HandleRectLTRB());
}

void TEllipse::DrawGraph(TGPGraphics& g) {
    const TGPRectF r = HandleRectLTRB();
    g.FillEllipse(FFill.GetBrush(r), r);
    g.DrawEllipse(FBorder.GetPen(), r);
}

bool TEllipse::PtOnGraph(double x, double y) {
    if (FCtrlHandles.Count() < 5)
        return false;
    const TCtrlHandle* a = FCtrlHandles[0];
    const TCtrlHandle* b = FCtrlHandles[4];
    TGPPath path;
    path.AddEllipse(TGPRectF(float(a->X), float(a->Y), float(b->X - a->X), float(b->Y - a->Y)));
    return path.IsVisible(float(x), float(y)) ||
           path.IsOutlineVisible(float(x), float(y), FBorder.GetPen());
}

} // namespace strellis
