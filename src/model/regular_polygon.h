#pragma once
// Regular polygon and star: N outer points with inner points at a relative radius, fitted to
// the box.

#include "model/graph.h"

namespace strellis {

class TRegularPolygon : public TGraph {
public:
    TRegularPolygon();
    QString ClassName() const override { return QStringLiteral("TRegularPolygon"); }
    TGraph* NewInstance() const override { return new TRegularPolygon(); }
    int Vertices() const { return FVertices; }
    // Values of 2 or less are ignored.
    void SetVertices(int value);
    float Radius() const { return FRadius; }
    // Only values from 0 to 1 are taken.
    void SetRadius(float value);
    void DrawGraph(TGPGraphics& g) override;
    void DrawGraphToPath(TGPPath& path) override;
    bool PtOnGraph(double x, double y) override;
    void CopyFrom(const TGraph* source) override;

private:
    int FVertices = 5;
    float FRadius = 0.5f;
};

} // namespace strellis
