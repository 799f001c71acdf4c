#pragma once
// Shapes drawn through a list of vertex handles: polygon, polyline, open and closed cardinal
// splines, open and closed Bezier chains.

#include "model/graph.h"

namespace strellis {

class TPointListGraph : public TGraph {
public:
    TPointListGraph();
    // Appends a vertex at a local point; named "vertex" and the handle count after the append.
    TCtrlHandle* AddVertex(double x, double y);
    std::vector<TGPPointF> Points() const { return VertexPoints(); }
    void DrawGraph(TGPGraphics& g) override;
    bool PtOnGraph(double x, double y) override;

protected:
    virtual bool IsFilled() const { return false; }
};

class TPolygon : public TPointListGraph {
public:
    QString ClassName() const override { return QStringLiteral("TPolygon"); }
    TGraph* NewInstance() const override { return new TPolygon(); }
    TPolygon() { FGraphName = ClassName(); }
    void DrawGraphToPath(TGPPath& path) override;

protected:
    bool IsFilled() const override { return true; }
};

class TPolyline : public TPointListGraph {
public:
    QString ClassName() const override { return QStringLiteral("TPolyline"); }
    TGraph* NewInstance() const override { return new TPolyline(); }
    TPolyline() { FGraphName = ClassName(); }
    void DrawGraphToPath(TGPPath& path) override;
};

class TSpline : public TPointListGraph {
public:
    QString ClassName() const override { return QStringLiteral("TSpline"); }
    TGraph* NewInstance() const override { return new TSpline(); }
    TSpline() { FGraphName = ClassName(); }
    void DrawGraphToPath(TGPPath& path) override;
};

class TFillSpline : public TPointListGraph {
public:
    QString ClassName() const override { return QStringLiteral("TFillSpline"); }
    TGraph* NewInstance() const override { return new TFillSpline(); }
    TFillSpline() { FGraphName = ClassName(); }
    void DrawGraphToPath(TGPPath& path) override;

protected:
    bool IsFilled() const override { return true; }
};

class TBezier : public TPointListGraph {
public:
    QString ClassName() const override { return QStringLiteral("TBezier"); }
    TGraph* NewInstance() const override { return new TBezier(); }
    TBezier() { FGraphName = ClassName(); }
    void DrawGraph(TGPGraphics& g) override;
    void DrawGraphToPath(TGPPath& path) override;
};

class TFillBezier : public TBezier {
public:
    QString ClassName() const override { return QStringLiteral("TFillBezier"); }
    TGraph* NewInstance() const override { return new TFillBezier(); }
    TFillBezier() { FGraphName = ClassName(); }
    void DrawGraphToPath(TGPPath& path) override;

protected:
    bool IsFilled() const override { return true; }
};

} // namespace strellis
