#include "model/line_shape.h"

namespace strellis {

TLine::TLine() {
    FGraphName = QStringLiteral("TLine");
    FCtrlHandles.Clear();
    TCtrlHandle* start = FCtrlHandles.Add(QStringLiteral("start"), pkLeftRotate, 0, 0, paLeft);
    start->Style = THandleStyles{psConnect};
    TCtrlHandle* end = FCtrlHandles.Add(QStringLiteral("end"), pkRightRotate, 1, 0, paRight);
    end->Style = THandleStyles{psConnect};
    TCtrlHandle* top = FCtrlHandles.Add(QStringLiteral("top"), pkFreeHandle, 0.5, 0);
    top->MoveStyle = msVertical;
    start->SetCenterHandle(end);
    end->SetCenterHandle(start);
}

void TLine::DrawGraphToPath(TGPPath& path) {
    if (FCtrlHandles.Count() < 2)
        return;
    const TCtrlHandle* a = FCtrlHandles[0];
    const TCtrlHandle* b = FCtrlHandles[1];
    path.AddLine(float(a->X), float(a->Y), float(b->X), float(b->Y));
}

void TLine::DrawGraph(TGPGraphics& g) {
    if (FCtrlHandles.Count() < 2)
        return;
    const TCtrlHandle* a = FCtrlHandles[0];
    const TCtrlHandle* b = FCtrlHandles[1];
    g.DrawLine(FBorder.GetPen(), float(a->X), float(a->Y), float(b->X), float(b->Y));
}

bool TLine::PtOnGraph(double x, double y) {
    TGPPath path;
    DrawGraphToPath(path);
    TGPPen pen = FBorder.GetPen();
    pen.Width = float(FBorder.Width + 10 * PixelSize());
    return path.IsOutlineVisible(float(x), float(y), pen);
}

} // namespace strellis
