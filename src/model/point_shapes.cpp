#include "model/point_shapes.h"

namespace strellis {

TPointListGraph::TPointListGraph() {
    FCtrlHandles.Add(QString(), pkGraphSnapHandle, 0.5, 0.5);
    FDesignState.Include(dsCanEditSegment);
}

TCtrlHandle* TPointListGraph::AddVertex(double x, double y) {
    TCtrlHandle* h = FCtrlHandles.Add();
    h->Kind = pkFreeHandle;
    h->Style = THandleStyles{psConnect};
    h->MoveStyle = msFree;
    h->X = x;
    h->Y = y;
    h->Name = QStringLiteral("vertex") + QString::number(FCtrlHandles.Count());
    return h;
}

void TPointListGraph::DrawGraph(TGPGraphics& g) {
    TGPPath path;
    DrawGraphToPath(path);
    if (IsFilled())
        g.FillPath(FFill.GetBrush(TGPRectF(0, 0, float(FWidth), float(FHeight))), path);
    g.DrawPath(FBorder.GetPen(), path);
}

bool TPointListGraph::PtOnGraph(double x, double y) {
    TGPPath path;
    DrawGraphToPath(path);
    TGPPen pen = FBorder.GetPen();
    pen.Width = float(FBorder.Width + 5 * PixelSize());
    return (IsFilled() && path.IsVisible(float(x), float(y))) ||
           path.IsOutlineVisible(float(x), float(y), pen);
}

void TPolygon::DrawGraphToPath(TGPPath& path) {
    path.AddPolygon(VertexPoints());
}

void TPolyline::DrawGraphToPath(TGPPath& path) {
    path.AddLines(VertexPoints());
}

void TSpline::DrawGraphToPath(TGPPath& path) {
    path.AddCurve(VertexPoints(), 0.5f);
}

void TFillSpline::DrawGraphToPath(TGPPath& path) {
    path.AddClosedCurve(VertexPoints(), 0.5f);
}

void TBezier::DrawGraphToPath(TGPPath& path) {
    path.AddBeziers(VertexPoints());
}

void TFillBezier::DrawGraphToPath(TGPPath& path) {
    path.StartFigure();
    path.AddBeziers(VertexPoints());
    path.CloseFigure();
}

void TBezier::DrawGraph(TGPGraphics& g) {
    if (IsFocused() && FEditMode == emSegment) {
        // The control polygon, so that the control points can be seen.
        TGPPen pen(0xAA808080, float(PixelSize()));
        pen.DashStyle = DashStyleDot;
        const auto pts = VertexPoints();
        if (pts.size() >= 2)
            g.DrawLines(pen, pts);
    }
    TPointListGraph::DrawGraph(g);
}

} // namespace strellis
