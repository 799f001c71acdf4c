#pragma once
// Rectangle, rounded rectangle and ellipse: drawn between the "lefttop" and "rightbottom"
// handles, with four outline snap points and one whole-element snap point.

#include "model/graph.h"

namespace strellis {

class TRectangle : public TGraph {
public:
    TRectangle();
    QString ClassName() const override { return QStringLiteral("TRectangle"); }
    TGraph* NewInstance() const override { return new TRectangle(); }
    void DrawGraph(TGPGraphics& g) override;
    void DrawGraphToPath(TGPPath& path) override;
    bool PtOnGraph(double x, double y) override;

protected:
    TGPRectF HandleRectLTRB() const;
};

class TRoundRect : public TRectangle {
public:
    TRoundRect();
    QString ClassName() const override { return QStringLiteral("TRoundRect"); }
    TGraph* NewInstance() const override { return new TRoundRect(); }
    void DrawGraph(TGPGraphics& g) override;
    void DrawGraphToPath(TGPPath& path) override;
    bool PtOnGraph(double x, double y) override;
    // Corner size from the "radpoint" handle, limited to half the box.
    double CornerSize() const;
};

class TEllipse : public TRectangle {
public:
    TEllipse();
    QString ClassName() const override { return QStringLiteral("TEllipse"); }
    TGraph* NewInstance() const override { return new TEllipse(); }
    void DrawGraph(TGPGraphics& g) override;
    void DrawGraphToPath(TGPPath& path) override;
    bool PtOnGraph(double x, double y) override;
};

} // namespace strellis
