#include "model/regular_polygon.h"

#include <cmath>

namespace strellis {

TRegularPolygon::TRegularPolygon() {
    FGraphName = QStringLiteral("TRegularPolygon");
}

void TRegularPolygon::SetVertices(int value) {
    if (value > 2 && value != FVertices) {
        FVertices = value;
        Repaint();
    }
}

void TRegularPolygon::SetRadius(float value) {
    if (value >= 0 && value <= 1 && value != FRadius) {
        FRadius = value;
        Repaint();
    }
}

void TRegularPolygon::DrawGraphToPath(TGPPath& path) {
    const int n = FVertices;
    const float step = float(M_PI) / float(n);
    std::vector<TGPPointF> pts;
    for (int i = 0; i < 2 * n; ++i) {
        const double theta = double(i) * double(step);
        const double r = i % 2 == 0 ? double(FRadius) : 1.0;
        pts.emplace_back(float(std::sin(theta) * r), float(std::cos(theta) * r));
    }
    TGPPath figure;
    if (n < 4)
        figure.AddPolygon({pts[1], pts[3], pts[5]});
    else
        figure.AddPolygon(pts);
    const TGPRectF b = figure.GetBounds();
    TGPMatrix m;
    if (b.Width != 0 && b.Height != 0) {
        m.Scale(float(FWidth / b.Width), float(FHeight / b.Height), MatrixOrderAppend);
        m.Translate(float(-b.X * FWidth / b.Width), float(-b.Y * FHeight / b.Height),
                    MatrixOrderAppend);
    } else {
        m.Translate(-b.X, -b.Y, MatrixOrderAppend);
    }
    figure.Transform(m);
    path.AddPath(figure);
}

void TRegularPolygon::DrawGraph(TGPGraphics& g) {
    TGPPath path;
    DrawGraphToPath(path);
    g.FillPath(FFill.GetBrush(TGPRectF(0, 0, float(FWidth), float(FHeight))), path);
    g.DrawPath(FBorder.GetPen(), path);
}

bool TRegularPolygon::PtOnGraph(double x, double y) {
    TGPPath path;
    DrawGraphToPath(path);
    return path.IsVisible(float(x), float(y)) ||
           path.IsOutlineVisible(float(x), float(y), FBorder.GetPen());
}

void TRegularPolygon::CopyFrom(const TGraph* source) {
    TGraph::CopyFrom(source);
    if (auto* s = dynamic_cast<const TRegularPolygon*>(source)) {
        FVertices = s->FVertices;
        FRadius = s->FRadius;
    }
}

} // namespace strellis
