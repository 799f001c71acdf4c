#include "model/adv_grid.h"

namespace strellis {

TAdvGrid::TAdvGrid() {
    FGraphName = QStringLiteral("TAdvGrid");
    FFill.Alpha = 0;
    FEditMode = emResize;
    InitializeGrid(2, 3);
}

void TAdvGrid::CreateGridHandles() {
    FCtrlHandles.Clear();
    TCtrlHandle* lt = FCtrlHandles.Add(QStringLiteral("lefttop"), pkLeftTop, 0, 0);
    TCtrlHandle* rt = FCtrlHandles.Add(QStringLiteral("righttop"), pkRightTop, 1, 0);
    FCtrlHandles.Add(QStringLiteral("right"), pkRight, 1, 0.5);
    FCtrlHandles.Add(QStringLiteral("rightbottom"), pkRightBottom, 1, 1);
    FCtrlHandles.Add(QStringLiteral("bottom"), pkBottom, 0.5, 1);
    FCtrlHandles.Add(QStringLiteral("leftbottom"), pkLeftBottom, 0, 1);
    lt->SetCenterHandle(rt);
    rt->SetCenterHandle(lt);
    const double w = FWidth, h = FHeight;
    // Handles of a table that is not 1 x 1 follow its box.
    for (TCtrlHandle* hd : {FCtrlHandles[0], FCtrlHandles[1], FCtrlHandles[2], FCtrlHandles[3],
                            FCtrlHandles[4], FCtrlHandles[5]}) {
        hd->X *= w;
        hd->Y *= h;
    }
    for (int i = 1; i < FRows; ++i) {
        TCtrlHandle* r = FCtrlHandles.Add(RowHandleName(i), pkCtrlHandle, 0,
                                          h * (FRows == 2 ? 0.5 : double(i) / FRows), paLeft);
        r->MoveStyle = msVertical;
    }
    static const double thirds[] = {0.33333, 0.66666};
    for (int i = 1; i < FCols; ++i) {
        const double f = FCols == 3 ? thirds[i - 1] : double(i) / FCols;
        TCtrlHandle* c = FCtrlHandles.Add(ColHandleName(i), pkCtrlHandle, w * f, 0, paTop);
        c->MoveStyle = msHorizontal;
    }
}

void TAdvGrid::InitializeGrid(int rows, int cols) {
    FRows = rows <= 0 ? 2 : rows;
    FCols = cols <= 0 ? 3 : cols;
    FLeftBorder = FTopBorder = FRightBorder = FBottomBorder = true;
    CreateGridHandles();
}

double TAdvGrid::LineStep() const {
    return DocumentUnit() == Inch ? 0.3937 : 10.0;
}

void TAdvGrid::SetCols(int value) {
    if (value <= 0 || value == FCols)
        return;
    TCtrlHandle* rb = HandleByName(QStringLiteral("rightbottom"));
    TCtrlHandle* rt = HandleByName(QStringLiteral("righttop"));
    TCtrlHandle* r = HandleByName(QStringLiteral("right"));
    TCtrlHandle* b = HandleByName(QStringLiteral("bottom"));
    if (!rb || !rt || !r)
        return;
    if (value > FCols) {
        const int n = value - FCols;
        const double c = LineStep();
        const double r0 = rb->X, t0 = HandleY(QStringLiteral("lefttop"));
        rb->X += n * c;
        rt->X = r->X = rb->X;
        FitToHandles();
        if (b)
            b->X = FWidth / 2;
        // FitToHandles may shift every handle; the new lines sit from the old right edge.
        const double shiftX = HandleX(QStringLiteral("rightbottom")) - (r0 + n * c);
        const double shiftY = HandleY(QStringLiteral("lefttop")) - t0;
        for (int d = 1; d <= n; ++d) {
            TCtrlHandle* h = FCtrlHandles.Add(ColHandleName(FCols + d - 1), pkCtrlHandle,
                                              r0 + (d - 1) * c + shiftX, t0 + shiftY, paTop);
            h->MoveStyle = msHorizontal;
        }
    } else {
        for (int i = FCols - 1; i >= value; --i) {
            TCtrlHandle* line = HandleByName(ColHandleName(i));
            if (!line)
                continue;
            rb->X = line->X;
            rt->X = r->X = rb->X;
            // The bottom handle sits mid-width; left where it was it would hold the box open.
            if (b)
                b->X = (HandleX(QStringLiteral("lefttop")) + rb->X) / 2;
            FitToHandles();
            FCtrlHandles.Delete(FCtrlHandles.IndexOf(HandleByName(ColHandleName(i))));
        }
        if (b)
            b->X = FWidth / 2;
    }
    FCols = value;
}

void TAdvGrid::SetRows(int value) {
    if (value <= 0 || value == FRows)
        return;
    TCtrlHandle* rb = HandleByName(QStringLiteral("rightbottom"));
    TCtrlHandle* lb = HandleByName(QStringLiteral("leftbottom"));
    TCtrlHandle* b = HandleByName(QStringLiteral("bottom"));
    TCtrlHandle* r = HandleByName(QStringLiteral("right"));
    if (!rb || !lb || !b)
        return;
    if (value > FRows) {
        const int n = value - FRows;
        const double c = LineStep();
        const double b0 = rb->Y, l0 = HandleX(QStringLiteral("lefttop"));
        rb->Y += n * c;
        lb->Y = b->Y = rb->Y;
        FitToHandles();
        if (r)
            r->Y = FHeight / 2;
        const double shiftY = HandleY(QStringLiteral("rightbottom")) - (b0 + n * c);
        const double shiftX = HandleX(QStringLiteral("lefttop")) - l0;
        for (int d = 1; d <= n; ++d) {
            TCtrlHandle* h = FCtrlHandles.Add(RowHandleName(FRows + d - 1), pkCtrlHandle,
                                              l0 + shiftX, b0 + (d - 1) * c + shiftY, paLeft);
            h->MoveStyle = msVertical;
        }
    } else {
        for (int i = FRows - 1; i >= value; --i) {
            TCtrlHandle* line = HandleByName(RowHandleName(i));
            if (!line)
                continue;
            rb->Y = line->Y;
            lb->Y = b->Y = rb->Y;
            // The right handle sits mid-height; left where it was it would hold the box open.
            if (r)
                r->Y = (HandleY(QStringLiteral("lefttop")) + rb->Y) / 2;
            FitToHandles();
            FCtrlHandles.Delete(FCtrlHandles.IndexOf(HandleByName(RowHandleName(i))));
        }
        if (r)
            r->Y = FHeight / 2;
    }
    FRows = value;
}

void TAdvGrid::DrawGraphToPath(TGPPath& path) {
    const float l = float(HandleX(QStringLiteral("lefttop")));
    const float t = float(HandleY(QStringLiteral("lefttop")));
    const float r = float(HandleX(QStringLiteral("rightbottom")));
    const float b = float(HandleY(QStringLiteral("rightbottom")));
    auto line = [&](float x1, float y1, float x2, float y2) {
        path.StartFigure();
        path.AddLine(x1, y1, x2, y2);
    };
    if (FLeftBorder)
        line(l, t, l, b);
    if (FTopBorder)
        line(l, t, r, t);
    if (FRightBorder)
        line(r, t, r, b);
    if (FBottomBorder)
        line(l, b, r, b);
    for (int i = 1; i < FRows; ++i)
        if (TCtrlHandle* h = HandleByName(RowHandleName(i)))
            line(l, float(h->Y), r, float(h->Y));
    for (int i = 1; i < FCols; ++i)
        if (TCtrlHandle* h = HandleByName(ColHandleName(i)))
            line(float(h->X), t, float(h->X), b);
}

void TAdvGrid::DrawGraph(TGPGraphics& g) {
    const float l = float(HandleX(QStringLiteral("lefttop")));
    const float t = float(HandleY(QStringLiteral("lefttop")));
    const float r = float(HandleX(QStringLiteral("rightbottom")));
    const float b = float(HandleY(QStringLiteral("rightbottom")));
    g.FillRectangle(FFill.GetBrush(TGPRectF(0, 0, float(FWidth), float(FHeight))),
                    TGPRectF(l, t, r - l, b - t));
    TGPPath path;
    DrawGraphToPath(path);
    g.DrawPath(FBorder.GetPen(), path);
}

} // namespace strellis
